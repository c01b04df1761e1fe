"""Account, sign-in, personal lists, content requests, watch-status shelves and the overview.

Demo accounts (password "demo1234" for both):
* "sara_m": the demo user; her token is "demo-token", which the start-up call accepts.
* "full_user": an account at its device limit: every sign-in answers device_limit true (with the
  token "test-token") until one of its devices is removed.
One-time code for any mobile number: "123456". Google and easy-login tokens: any text starting with
"google-" / "easy-" signs in as sara_m. TV code: "TV-2468".
"""

import copy
import json
import os
import threading

PASSWORD = "demo1234"
OTP_CODE = "123456"
TV_CODE = "TV-2468"
DEVICE_MODEL = "MacOS"
SYSTEM_VERSION = "1.0.0"
SHELVES = ("not_watched", "watching", "watched")
PAGE_SIZE = 10
# The avatar's file part must be typed by its name's extension.
IMAGE_TYPES = {"jpg": "image/jpeg", "jpeg": "image/jpeg", "png": "image/png", "gif": "image/gif",
               "webp": "image/webp", "bmp": "image/bmp"}

_lock = threading.Lock()
_demo = {}


def _load(helpers, name, default):
    try:
        with open(os.path.join(helpers.data_dir, name + ".json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


def _init(helpers):
    user = _load(helpers, "user", {"username": "sara_m", "avatar": "", "vip_info": None})
    posts = _load(helpers, "posts", [])
    shelves = {shelf: [] for shelf in SHELVES}
    for index, post in enumerate(posts):
        shelves[SHELVES[index * len(SHELVES) // max(len(posts), 1)]].append(post)
    devices = _load(helpers, "devices", [])
    _demo.update({
        "accounts": {
            "sara_m": {"token": "demo-token", "profile": user, "devices": devices, "limited": False},
            "full_user": {
                "token": "test-token",
                "profile": dict(user, username="full_user", email="full@example.com"),
                "devices": [{"name": "لپ‌تاپ محل کار", "type": "windows", "is_current": False},
                            {"name": "تبلت خانه", "type": "ipad", "is_current": False},
                            {"name": "گوشی علی", "type": "android", "is_current": False}],
                "limited": True,
            },
        },
        "lists": _load(helpers, "user_lists", []),
        "next_list_id": 100,
        "requests": _load(helpers, "requests", []),
        "next_request_id": 100,
        "shelves": shelves,
        "posts": {post.get("id"): post for post in posts},
        "dashboard": _load(helpers, "dashboard", {}),
        "play_status": _load(helpers, "play_status", []),
    })


# --- request checks --------------------------------------------------------------------------

class Refusal(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


def _form(request, names, optional=()):
    """The text fields of a multipart form, which must be exactly `names` (in order) plus any of
    `optional` at the end."""
    body = request.get("body") or {}
    if "form" not in body:
        raise Refusal(422, "a multipart form was expected")
    fields = body["form"]
    got = [f["name"] for f in fields]
    expected = list(names)
    extra = [n for n in got[len(expected):]]
    if got[:len(expected)] != expected or any(n not in optional for n in extra):
        raise Refusal(422, f"form fields {got}, expected {expected} + optional {list(optional)}")
    values = {}
    for f in fields:
        if "value" not in f:
            raise Refusal(422, f"field {f['name']} must be text")
        values[f["name"]] = f["value"]
    return values


def _device(values):
    if values.get("device_model") != DEVICE_MODEL or values.get("android_version") != SYSTEM_VERSION:
        raise Refusal(422, "unknown device description")


def _json(request, keys):
    body = request.get("body") or {}
    data = body.get("json")
    if not isinstance(data, dict) or sorted(data) != sorted(keys):
        raise Refusal(422, f"JSON body {data!r}, expected keys {sorted(keys)}")
    return data


def _no_body(request):
    if request.get("body"):
        raise Refusal(422, "no body expected")


def _query(request, expected):
    query = {k: v for k, v in request["query"].items()}
    if query != {k: [v] for k, v in expected.items()}:
        raise Refusal(422, f"query {query}, expected {expected}")


def _page(request):
    query = request["query"]
    if sorted(query) != ["page"] or len(query["page"]) != 1:
        raise Refusal(422, f"query {query}, expected page")
    try:
        page = int(query["page"][0])
    except ValueError:
        raise Refusal(422, "page must be a number")
    if page < 1:
        raise Refusal(422, "page starts at 1")
    return page


def _account(helpers, request):
    token = helpers.token_of(request)
    for name, account in _demo["accounts"].items():
        if token and account["token"] == token:
            return name, account
    raise Refusal(401, "ابتدا وارد حساب کاربری شوید")


def _integer(text, what):
    try:
        return int(text)
    except ValueError:
        raise Refusal(404, f"{what} not found")


def _paged(items, page):
    return items[(page - 1) * PAGE_SIZE:page * PAGE_SIZE]


# --- handlers --------------------------------------------------------------------------------

def _sign_in(helpers, account_name):
    account = _demo["accounts"].get(account_name)
    if not account:
        return helpers.envelope(None, False, "حساب کاربری پیدا نشد")
    return helpers.envelope({"api_key": account["token"], "device_limit": account["limited"]})


def register(operations, helpers):
    _init(helpers)

    def extend_vip(token, days):
        """A paid subscription: the account of this token gets `days` more (from today when none was
        active). False when no account has the token."""
        with _lock:
            for account in _demo["accounts"].values():
                if account["token"] == token:
                    vip = dict(account["profile"].get("vip_info") or {})
                    left = int(vip.get("days") or 0) if vip.get("have_vip") else 0
                    account["profile"] = dict(account["profile"], vip_info={
                        "have_vip": True, "days": left + int(days), "percentage": 100})
                    return True
        return False

    helpers.extend_vip = extend_vip

    def list_items(list_id):
        """The title ids of a personal list as the client last left them; None when there is no such list."""
        with _lock:
            for item in _demo["lists"]:
                if str(item.get("ID")) == str(list_id):
                    return list(item.get("items_id") or [])
        return None

    # The titles page of a list (ops_video) reads the lists as edited here.
    helpers.personal_list_items = list_items

    def shelve(post, shelf):
        """A watch status saved on a title's page puts the title first on that shelf alone."""
        with _lock:
            for name in SHELVES:
                _demo["shelves"][name] = [p for p in _demo["shelves"][name] if p.get("id") != post.get("id")]
            _demo["shelves"][shelf].insert(0, copy.deepcopy(post))

    helpers.shelve = shelve

    def op(name, method, path):
        def wrap(handler):
            def run(state, request):
                try:
                    with _lock:
                        result = handler(request)
                    return 200, result
                except Refusal as refusal:
                    return refusal.status, helpers.envelope(None, False, refusal.message)
            operations[name] = (method, path, run)
            return handler
        return wrap

    @op("user_login", "POST", "/api/login")
    def login(request):
        values = _form(request, ["username", "password", "device_model", "android_version"])
        _device(values)
        if values["username"] not in _demo["accounts"] or values["password"] != PASSWORD:
            return helpers.envelope(None, False, "نام کاربری یا رمز عبور اشتباه است")
        return _sign_in(helpers, values["username"])

    @op("user_verify_otp", "POST", "/api/verify-otp")
    def verify_otp(request):
        values = _form(request, ["phone", "code", "device_model", "android_version"])
        _device(values)
        if values["code"] != OTP_CODE:
            return helpers.envelope(None, False, "کد وارد شده صحیح نیست")
        return _sign_in(helpers, "sara_m")

    @op("user_login_google", "POST", "/api/login-google")
    def login_google(request):
        values = _form(request, ["token", "device_model", "android_version"])
        _device(values)
        if not values["token"].startswith("google-"):
            return helpers.envelope(None, False, "ورود با گوگل ناموفق بود")
        return _sign_in(helpers, "sara_m")

    @op("user_easy_login", "POST", "/api/easy-login")
    def easy_login(request):
        values = _form(request, ["token", "device_model", "android_version"])
        _device(values)
        if not values["token"].startswith("easy-"):
            return helpers.envelope(None, False, "کد ورود منقضی شده است")
        return _sign_in(helpers, "sara_m")

    @op("user_register", "POST", "/api/register")
    def register_user(request):
        values = _form(request, ["email", "username", "password", "re_password", "device_model",
                                 "android_version"], optional=("phone",))
        _device(values)
        if values["password"] != values["re_password"]:
            return helpers.envelope(None, False, "رمز عبور و تکرار آن یکسان نیستند")
        if values["username"] in _demo["accounts"]:
            return helpers.envelope(None, False, "این نام کاربری قبلا ثبت شده است")
        # New accounts share the demo profile and token, so the start-up call accepts them.
        return helpers.envelope({"api_key": "demo-token"})

    @op("user_send_otp", "POST", "/api/send-otp")
    def send_otp(request):
        values = _form(request, ["phone"])
        if not values["phone"].startswith("09") or len(values["phone"]) != 11:
            return helpers.envelope(None, False, "شماره موبایل معتبر نیست")
        return helpers.envelope(None, True, "کد تایید ارسال شد")

    @op("user_forget", "POST", "/api/forget")
    def forget(request):
        values = _form(request, ["email"])
        if "@" not in values["email"]:
            return helpers.envelope(None, False, "ایمیل معتبر نیست")
        return helpers.envelope(None, True, "لینک بازیابی رمز عبور به ایمیل شما ارسال شد")

    @op("user_tv_remote_login", "POST", "/api/tv-remote-login")
    def tv_remote_login(request):
        values = _form(request, ["token"])
        _account(helpers, request)
        if values["token"] != TV_CODE:
            return helpers.envelope(None, False, "کد تلویزیون معتبر نیست")
        return helpers.envelope({"api_key": "tv-token-0001", "device_limit": False})

    @op("user_data", "GET", "/api/user/data")
    def user_data(request):
        _query(request, {})
        _, account = _account(helpers, request)
        return helpers.envelope(account["profile"])

    @op("user_logout", "GET", "/api/logout")
    def logout(request):
        _query(request, {})
        _account(helpers, request)
        return helpers.envelope(None, True, "خارج شدید")

    @op("user_devices", "GET", "/api/devices")
    def devices(request):
        _query(request, {})
        _, account = _account(helpers, request)
        return helpers.envelope(account["devices"])

    @op("user_delete_device", "DELETE", "/api/devices/{index}")
    def delete_device(request):
        _query(request, {"method": "delete"})
        _json(request, ["_method"])
        if request["body"]["json"]["_method"] != "delete":
            raise Refusal(422, "_method must be delete")
        _, account = _account(helpers, request)
        index = _integer(request["params"]["index"], "device")
        if index == -1:
            account["devices"] = []
        elif 0 <= index < len(account["devices"]):
            del account["devices"][index]
        else:
            return helpers.envelope(None, False, "دستگاه پیدا نشد")
        account["limited"] = False
        return helpers.envelope(None, True, "دستگاه حذف شد")

    @op("user_update_profile", "POST", "/api/user/update_profile")
    def update_profile(request):
        names = ["first_name", "last_name", "nickname", "email", "city", "phone", "description"]
        values = _form(request, names)
        _, account = _account(helpers, request)
        if values["email"] and "@" not in values["email"]:
            return helpers.envelope(None, False, "ایمیل معتبر نیست")
        account["profile"] = dict(account["profile"], **values)
        return helpers.envelope(None, True, "اطلاعات ذخیره شد")

    @op("user_update_password", "POST", "/api/user/update_password")
    def update_password(request):
        values = _form(request, ["current_password", "password", "re_password"])
        _account(helpers, request)
        if values["current_password"] != PASSWORD:
            return helpers.envelope(None, False, "رمز عبور فعلی اشتباه است")
        if values["password"] != values["re_password"]:
            return helpers.envelope(None, False, "رمز عبور و تکرار آن یکسان نیستند")
        return helpers.envelope(None, True, "رمز عبور تغییر کرد")

    @op("user_update_avatar", "POST", "/api/user/update_avatar")
    def update_avatar(request):
        body = request.get("body") or {}
        fields = body.get("form") or []
        if [f["name"] for f in fields] != ["avatar"] or "filename" not in fields[0]:
            raise Refusal(422, "a file field avatar was expected")
        _, account = _account(helpers, request)
        part = fields[0]
        extension = part["filename"].rsplit(".", 1)[-1].lower() if "." in part["filename"] else ""
        expected = IMAGE_TYPES.get(extension)
        if expected is None or part["content_type"] != expected:
            raise Refusal(422, f"file part typed {part['content_type']!r} for {part['filename']!r}")
        if part["size"] == 0:
            return helpers.envelope(None, False, "فایل تصویر خالی است")
        url = f"/media/avatars/{part['sha256'][:12]}-{part['filename']}"
        account["profile"] = dict(account["profile"], avatar=url)
        return helpers.envelope({"url": url})

    @op("user_lists", "GET", "/api/lists")
    def lists(request):
        page = _page(request)
        _account(helpers, request)
        return helpers.envelope(_paged(_demo["lists"], page))

    def find_list(request):
        list_id = _integer(request["params"]["id"], "list")
        for item in _demo["lists"]:
            if str(item.get("ID")) == str(list_id):
                return item
        raise Refusal(404, "لیست پیدا نشد")

    @op("user_list_create", "POST", "/api/lists/create")
    def list_create(request):
        values = _form(request, ["title", "content"])
        _account(helpers, request)
        if not values["title"].strip():
            return helpers.envelope(None, False, "عنوان لیست را وارد کنید")
        _demo["next_list_id"] += 1
        _demo["lists"].insert(0, {"ID": _demo["next_list_id"], "title": values["title"],
                                  "content": values["content"], "created_at": "امروز", "items_id": [],
                                  "posts_count": 0})
        return helpers.envelope({"ID": _demo["next_list_id"]}, True, "لیست ساخته شد")

    @op("user_list_update", "PUT", "/api/lists/{id}/update")
    def list_update(request):
        _query(request, {"_method": "put"})
        data = _json(request, ["title", "content"])
        _account(helpers, request)
        item = find_list(request)
        item.update(title=data["title"], content=data["content"])
        return helpers.envelope(None, True, "لیست ویرایش شد")

    @op("user_list_delete", "DELETE", "/api/lists/{id}/delete")
    def list_delete(request):
        _query(request, {"method": "delete"})
        _no_body(request)
        _account(helpers, request)
        item = find_list(request)
        _demo["lists"].remove(item)
        return helpers.envelope(None, True, "لیست حذف شد")

    def change_list(request, add):
        _query(request, {"_method": "put"})
        data = _json(request, ["post_id"])
        if not isinstance(data["post_id"], int):
            raise Refusal(422, "post_id must be a number")
        _account(helpers, request)
        item = find_list(request)
        ids = [i for i in item.get("items_id") or [] if str(i) != str(data["post_id"])]
        if add:
            ids.append(data["post_id"])
        item["items_id"] = ids
        item["posts_count"] = len(ids)
        return helpers.envelope(None, True, "")

    operations_add = op("user_list_add_post", "PUT", "/api/lists/{id}/add_post")
    operations_add(lambda request: change_list(request, True))
    operations_remove = op("user_list_remove_post", "PUT", "/api/lists/{id}/remove_post")
    operations_remove(lambda request: change_list(request, False))

    @op("user_requests", "GET", "/api/request")
    def requests(request):
        _query(request, {})
        _account(helpers, request)
        return helpers.envelope(_demo["requests"])

    @op("user_request_send", "POST", "/api/request")
    def request_send(request):
        values = _form(request, ["title", "release", "type"])
        _account(helpers, request)
        if values["type"] not in ("film", "series"):
            return helpers.envelope(None, False, "نوع درخواست معتبر نیست")
        if not values["title"].strip():
            return helpers.envelope(None, False, "نام فیلم یا سریال را وارد کنید")
        _demo["next_request_id"] += 1
        _demo["requests"].insert(0, {"ID": str(_demo["next_request_id"]), "title": values["title"],
                                     "post_id": "", "status": "در انتظار", "message": "",
                                     "created_at": "همین الان"})
        return helpers.envelope(None, True, "درخواست ثبت شد")

    def shelf_of(request):
        shelf = request["params"]["shelf"]
        if shelf not in SHELVES:
            raise Refusal(404, "قفسه پیدا نشد")
        return shelf

    @op("user_watch_status_posts", "GET", "/api/watch_status_posts/{shelf}")
    def watch_status_posts(request):
        page = _page(request)
        _account(helpers, request)
        return helpers.envelope(_paged(_demo["shelves"][shelf_of(request)], page))

    @op("user_watch_status_delete", "DELETE", "/api/watch_status_posts/{shelf}/{id}/delete")
    def watch_status_delete(request):
        _query(request, {"method": "delete"})
        data = _json(request, ["_method"])
        if data["_method"] != "delete":
            raise Refusal(422, "_method must be delete")
        _account(helpers, request)
        shelf = shelf_of(request)
        post_id = _integer(request["params"]["id"], "title")
        kept = [p for p in _demo["shelves"][shelf] if p.get("id") != post_id]
        if len(kept) == len(_demo["shelves"][shelf]):
            return helpers.envelope(None, False, "این عنوان در قفسه نیست")
        _demo["shelves"][shelf] = kept
        return helpers.envelope(None, True, "")

    @op("user_dashboard", "GET", "/api/dashboard")
    def dashboard(request):
        _query(request, {})
        _, account = _account(helpers, request)
        result = copy.deepcopy(_demo["dashboard"])
        result.update(avatar=account["profile"].get("avatar", ""), lists_count=len(_demo["lists"]),
                      requests_count=len(_demo["requests"]), devices_count=len(account["devices"]))
        return helpers.envelope(result)

    @op("user_play_status", "GET", "/api/play_status")
    def play_status(request):
        page = _page(request)
        _account(helpers, request)
        return helpers.envelope(_paged(_demo["play_status"], page))
