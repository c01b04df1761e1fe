"""Support tickets and reports. Both kinds share the list, details and reply operations, told
apart by the first path segment; new tickets are always created under "ticket". Signed-in only.

Demo: the tickets of data/tickets.json (details of 7001 from data/ticket_details.json) and two
reports; created tickets and replies are kept for the run.
"""

import copy
import threading

from fake_common import Refusal, check_headers, load

KINDS = ("ticket", "report")

_lock = threading.Lock()
_demo = {}


def _check(request, helpers):
    check_headers(request, helpers, signed_in=True)
    if request["query"]:
        raise Refusal(422, "no query was expected")


def _form(request, names):
    body = request.get("body") or {}
    if "form" not in body:
        raise Refusal(422, "a multipart form was expected")
    fields = body["form"]
    got = [field["name"] for field in fields]
    if got != list(names) or any("value" not in field for field in fields):
        raise Refusal(422, f"form fields {got} instead of {list(names)}")
    return {field["name"]: field["value"] for field in fields}


def _ticket(kind, ticket_id):
    if not ticket_id.isdigit():
        raise Refusal(404, "تیکت پیدا نشد")
    entry = _demo[kind].get(int(ticket_id))
    if entry is None:
        raise Refusal(404, "تیکت پیدا نشد")
    return entry


def _init(helpers):
    tickets = load(helpers, "tickets", [])
    details = load(helpers, "ticket_details", {"ticket": {}, "replies": []})
    reports = [
        {"ID": "9101", "title": "کیفیت پایین تصویر", "department": "1", "status_name": "در حال بررسی",
         "created_at": "۱۴۰۵/۰۹/۱۸", "updated_at": "۱۴۰۵/۰۹/۱۸"},
        {"ID": "9102", "title": "صدای دوبله ناهماهنگ", "department": "2", "status_name": "بسته شده",
         "created_at": "۱۴۰۵/۰۹/۱۰", "updated_at": "۱۴۰۵/۰۹/۱۲"},
    ]

    def entries(items):
        out = {}
        for item in items:
            out[int(item["ID"])] = {"ticket": item, "replies": []}
        return out

    _demo["ticket"] = entries(tickets)
    _demo["report"] = entries(reports)
    first = details.get("ticket", {}).get("ID")
    if first and int(first) in _demo["ticket"]:
        _demo["ticket"][int(first)]["replies"] = details.get("replies", [])
    _demo["next_id"] = 7100
    _demo["departments"] = load(helpers, "departments", [{"ID": "1", "name": "مشکل پخش"}])


def register(operations, helpers):
    _init(helpers)
    envelope = helpers.envelope

    def guarded(check):
        def handler(state, request):
            try:
                _check(request, helpers)
                with _lock:
                    return check(request)
            except Refusal as refusal:
                return refusal.status, envelope(None, status=False, message=refusal.message)
        return handler

    def listing(kind):
        def handle(request):
            if request.get("body"):
                raise Refusal(422, "no body was expected")
            items = sorted(_demo[kind].values(), key=lambda e: -int(e["ticket"]["ID"]))
            return 200, envelope([copy.deepcopy(e["ticket"]) for e in items])
        return handle

    def details(kind):
        def handle(request):
            if request.get("body"):
                raise Refusal(422, "no body was expected")
            return 200, envelope(copy.deepcopy(_ticket(kind, request["params"]["id"])))
        return handle

    def reply(kind):
        def handle(request):
            entry = _ticket(kind, request["params"]["id"])
            content = _form(request, ["content"])["content"]
            if not content.strip():
                raise Refusal(422, "متن پاسخ را بنویسید")
            entry["replies"].append({"content": content, "type": "user", "created_at": "۱۴۰۵/۰۹/۲۳",
                                     "name": "sara_m"})
            entry["ticket"]["status_name"] = "در انتظار پاسخ"
            return 200, envelope(None, message="پاسخ شما ثبت شد")
        return handle

    def create(request):
        fields = _form(request, ["title", "department", "content"])
        if not fields["title"].strip() or not fields["content"].strip():
            raise Refusal(422, "عنوان و متن تیکت را بنویسید")
        if fields["department"] not in {str(d.get("ID")) for d in _demo["departments"]}:
            raise Refusal(422, "دسته‌ی تیکت نامعتبر است")
        _demo["next_id"] += 1
        ticket_id = _demo["next_id"]
        ticket = {"ID": str(ticket_id), "title": fields["title"].strip(), "department": fields["department"],
                  "status_name": "باز", "created_at": "۱۴۰۵/۰۹/۲۳", "updated_at": "۱۴۰۵/۰۹/۲۳"}
        _demo["ticket"][ticket_id] = {
            "ticket": ticket,
            "replies": [{"content": fields["content"], "type": "user", "created_at": "۱۴۰۵/۰۹/۲۳",
                         "name": "sara_m"}],
        }
        return 200, envelope({"ID": str(ticket_id)}, message="تیکت شما ثبت شد")

    def departments(request):
        if request.get("body"):
            raise Refusal(422, "no body was expected")
        return 200, envelope(copy.deepcopy(_demo["departments"]))

    # Fixed paths before the ones with an id, which would take them otherwise.
    operations.update({
        "ticket_departments": ("GET", "/api/ticket/departments", guarded(departments)),
        "ticket_create": ("POST", "/api/ticket/create", guarded(create)),
    })
    for kind in KINDS:
        operations[f"{kind}_list"] = ("GET", f"/api/{kind}/list", guarded(listing(kind)))
    for kind in KINDS:
        operations[f"{kind}_details"] = ("GET", f"/api/{kind}/{{id}}", guarded(details(kind)))
        operations[f"{kind}_reply"] = ("POST", f"/api/{kind}/{{id}}/reply", guarded(reply(kind)))
