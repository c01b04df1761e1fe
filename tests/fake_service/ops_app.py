"""Application-wide operations: search lookups, report categories and reports, notifications and
the subscription purchase.

Demo: the discount code "ZELMORA20" is accepted for every plan; any other code is refused. A
payment answers the address of this service's own payment page (plain port, /pay/...) for the chosen
plan and gateway. The page's button pays: the account gets the plan's days, and the page returns to
the application through the link zelmora://payment.verify?order=<n>, as a real gateway does. With
--return-app the service hands that link to the program itself (what the desktop does with a link of
the zelmora scheme); otherwise the page redirects the browser to it.
"""

import html
import subprocess
import threading

from fake_common import Refusal, check_headers, load

DISCOUNT_CODE = "ZELMORA20"
PAGE_SIZE = 10

_lock = threading.Lock()
_demo = {"reports": [], "payments": 0, "orders": {}}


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


def _page(title, body):
    return (f'<!doctype html><html lang="fa" dir="rtl"><head><meta charset="utf-8"><title>{title}</title>'
            f'</head><body style="font-family: sans-serif; text-align: center; margin-top: 15%">'
            f'<h1>{title}</h1>{body}</body></html>')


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
        plan = next(p for p in data["plans"] if p.get("id") == plan_id)
        price = int(plan.get("price") or 0)
        if code:
            price = next((int(float(d.get("price"))) for d in data["discount_prices"]
                          if str(d.get("id")) == str(plan_id)), price)
        with _lock:
            _demo["payments"] += 1
            number = _demo["payments"]
            _demo["orders"][number] = {"token": helpers.token_of(request), "plan": plan, "price": price,
                                       "gateway": fields["gateway"], "paid": False}
        url = f"{state.art_base}/pay/{fields['gateway']}/checkout/{number}?plan={plan_id}"
        return 200, envelope({"url": url})

    def payment_page(state, request):
        """GET: the order and a button that pays; POST: pays and returns through the link."""
        parts = request["path"].strip("/").split("/")
        order = None
        if len(parts) == 4 and parts[2] == "checkout" and parts[3].isdigit():
            with _lock:
                order = _demo["orders"].get(int(parts[3]))
        if order is None or order["gateway"] != parts[1]:
            return 404, _page("سفارش پیدا نشد", "<p>این سفارش پرداخت وجود ندارد.</p>"), "text/html; charset=utf-8"
        number = int(parts[3])
        link = f"zelmora://payment.verify?order={number}"
        if request["method"] == "GET":
            plan = html.escape(str(order["plan"].get("name", "")))
            body = (f"<p>اشتراک {plan}</p><p>مبلغ: {order['price']:,} تومان</p>"
                    f'<form method="post"><button type="submit">پرداخت</button></form>')
            return 200, _page("درگاه پرداخت آزمایشی", body), "text/html; charset=utf-8"
        if request["method"] != "POST":
            return 405, _page("درگاه پرداخت آزمایشی", ""), "text/html; charset=utf-8"
        with _lock:
            first = not order["paid"]
            order["paid"] = True
        if first:
            days = int(str(order["plan"].get("time") or "0") or 0)
            helpers.extend_vip(order["token"], days)
        program = state.args.return_app
        if program:
            # What the desktop does with the link: start the program with it (a running program
            # takes it over and the new process leaves).
            subprocess.Popen([program, link], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
            body = f'<p>پرداخت انجام شد. به زلمورا برگردید.</p><p><a href="{link}">بازگشت به زلمورا</a></p>'
            return 200, _page("پرداخت موفق", body), "text/html; charset=utf-8"
        return 303, b"", "text/plain", {"Location": link}

    helpers.pages["/pay/"] = payment_page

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
