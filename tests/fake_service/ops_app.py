"""Application-wide operations: search lookups, report categories and reports, notifications and
the subscription purchase.

Demo: the discount code "ZELMORA20" is accepted for every plan; any other code is refused. A
payment answers the address of a made-up payment page for the chosen plan and gateway.
"""

import threading

from fake_common import Refusal, check_headers, load

DISCOUNT_CODE = "ZELMORA20"
PAGE_SIZE = 10

_lock = threading.Lock()
_demo = {"reports": [], "payments": 0}


def _no_body(request):
    if request.get("body"):
        raise Refusal(422, "no body was expected")


def _form(request, names):
    """The multipart text fields, which must be exactly `names`, in this order."""
    body = request.get("body") or {}
    if "form" not in body:
        raise Refusal(422, "a multipart form was expected")
    fields = body["form"]
    got = [field["name"] for field in fields]
    if got != list(names):
        raise Refusal(422, f"form fields {got} instead of {list(names)}")
    if any("value" not in field for field in fields):
        raise Refusal(422, "unexpected file part")
    return {field["name"]: field["value"] for field in fields}


def _query(request, names):
    query = request["query"]
    if sorted(query) != sorted(names):
        raise Refusal(422, f"query keys {sorted(query)} instead of {sorted(names)}")
    for name in names:
        if len(query[name]) != 1:
            raise Refusal(422, f"query key {name} repeated")
    return {name: query[name][0] for name in names}


def _positive(value, name):
    if not value.isdigit() or int(value) < 1:
        raise Refusal(422, f"{name} must be a positive whole number")
    return int(value)


def register(operations, helpers):
    data = {
        "search_taxonomies": load(helpers, "search_taxonomies",
                                   {"countries": [], "languages": [], "age_rates": [], "networks": []}),
        "departments": load(helpers, "departments", [{"ID": "1", "name": "مشکل پخش"}]),
        "notifications": load(helpers, "notifications", []),
        "plans": load(helpers, "plans", []),
        "gateways": load(helpers, "gateways", []),
        "discount_prices": load(helpers, "discount_prices", []),
    }
    envelope = helpers.envelope

    def guarded(check):
        def handler(state, request):
            try:
                return check(state, request)
            except Refusal as refusal:
                return refusal.status, envelope(None, status=False, message=refusal.message)
        return handler

    def search_taxonomies(state, request):
        check_headers(request, helpers)
        _query(request, [])
        return 200, envelope(data["search_taxonomies"])

    def report_departments(state, request):
        check_headers(request, helpers)
        _query(request, [])
        return 200, envelope(data["departments"])

    def report_create(state, request):
        check_headers(request, helpers)
        fields = _form(request, ["department", "content", "title"])
        department = _positive(fields["department"], "department")
        if str(department) not in {str(d.get("ID")) for d in data["departments"]}:
            raise Refusal(422, "دسته‌ی گزارش نامعتبر است")
        if not fields["content"].strip():
            raise Refusal(422, "متن گزارش را بنویسید")
        post_id = _positive(fields["title"], "title")
        with _lock:
            _demo["reports"].append({"department": department, "content": fields["content"], "post": post_id})
        return 200, envelope(None, message="گزارش شما ثبت شد")

    def notifications(state, request):
        check_headers(request, helpers, signed_in=True)
        page = _positive(_query(request, ["page"])["page"], "page")
        items = data["notifications"]
        return 200, envelope(items[(page - 1) * PAGE_SIZE:page * PAGE_SIZE])

    def plans(state, request):
        check_headers(request, helpers)
        _query(request, [])
        return 200, envelope(data["plans"])

    def gateways(state, request):
        check_headers(request, helpers, signed_in=True)
        _query(request, [])
        return 200, envelope(data["gateways"])

    def discount(state, request):
        check_headers(request, helpers, signed_in=True)
        code = _query(request, ["discount_code"])["discount_code"]
        if code.strip().upper() != DISCOUNT_CODE:
            return 200, envelope(None, status=False, message="کد تخفیف معتبر نیست")
        return 200, envelope(data["discount_prices"])

    def create_payment(state, request):
        check_headers(request, helpers, signed_in=True)
        fields = _form(request, ["plan_id", "discount_code", "gateway"])
        plan_id = _positive(fields["plan_id"], "plan_id")
        if plan_id not in {p.get("id") for p in data["plans"]}:
            raise Refusal(422, "طرح انتخاب‌شده وجود ندارد")
        if fields["gateway"] not in {g.get("slug") for g in data["gateways"]}:
            raise Refusal(422, "درگاه پرداخت نامعتبر است")
        code = fields["discount_code"]
        if code and code.strip().upper() != DISCOUNT_CODE:
            return 200, envelope(None, status=False, message="کد تخفیف معتبر نیست")
        with _lock:
            _demo["payments"] += 1
            number = _demo["payments"]
        url = f"https://pay.zelmora.test/{fields['gateway']}/checkout/{number}?plan={plan_id}"
        return 200, envelope({"url": url})

    operations.update({
        "search_taxonomies": ("GET", "/api/search_taxonomies", guarded(search_taxonomies)),
        "report_departments": ("GET", "/api/report/departments", guarded(report_departments)),
        "report_create": ("POST", "/api/report/create", guarded(report_create)),
        "notifications": ("GET", "/api/notification", guarded(notifications)),
        "subscription_plans": ("GET", "/api/subscription/plans", guarded(plans)),
        "subscription_gateways": ("GET", "/api/subscription/gateways", guarded(gateways)),
        "subscription_discount": ("GET", "/api/subscription/discount_for_all_plans", guarded(discount)),
        "subscription_payment": ("POST", "/api/subscription/create_payment", guarded(create_payment)),
    })
