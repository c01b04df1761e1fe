"""Catalogue, title, comment, collection and play-status operations of the fake service.

A small demo catalogue built on data/posts.json, data/post_details_*.json, data/comments.json,
data/title_comments.json, data/home_sections.json and data/play_status.json. Requests are checked (headers, query keys,
form fields, numbers); a bad request gets 422 with a message naming the fault. Per-user demo
state (watch list, votes, comments, watch status, recently viewed) lives here, under LOCK.
"""

import copy
import json
import os
import threading

PAGE_SIZE = 20
LOCK = threading.Lock()
# Archive word of each sample title; anything else is a film.
KINDS = {104: "series", 105: "animations"}
TAXONOMIES = ("genres", "actor", "director", "country", "language", "network", "age_rate", "years")
NOT_SIGNED_IN = "ابتدا وارد حساب کاربری خود شوید"
NOT_FOUND = "محتوایی با این شناسه پیدا نشد"

SEARCH_KEYS = ["s", "type", "genre_id", "imdb", "orderby", "country", "language", "age_rate", "network",
               "actor", "director", "is_dubbed", "year_from", "year_to", "page"]


class BadRequest(Exception):
    pass


def _load(helpers, name, default):
    try:
        with open(os.path.join(helpers.data_dir, name + ".json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


DEMO_NAMES = [("The Silent Harbour", "بندر خاموش"), ("Winter in Tabriz", "زمستان در تبریز"),
              ("Glass Mountains", "کوه‌های شیشه‌ای"), ("Letters from Bam", "نامه‌هایی از بم"),
              ("Night Market", "بازار شب"), ("The Ninth Orchard", "باغ نهم"),
              ("Copper Sky", "آسمان مسی"), ("River of Lanterns", "رود فانوس‌ها"),
              ("The Tailor's Son", "پسر خیاط"), ("Northern Lights Cafe", "کافه شفق"),
              ("Salt and Saffron", "نمک و زعفران"), ("Last Ferry Home", "آخرین کشتی به خانه")]


def demo_titles(count=48):
    """More titles for the demo (ZELMORA_FAKE_DEMO_CATALOGUE=1), so archives and search page."""
    out = []
    for n in range(count):
        title, fa_title = DEMO_NAMES[n % len(DEMO_NAMES)]
        round_ = n // len(DEMO_NAMES)
        out.append({
            "id": 201 + n,
            "title": title if round_ == 0 else f"{title} {round_ + 1}",
            "fa_title": fa_title if round_ == 0 else f"{fa_title} {round_ + 1}",
            "thumbnail": f"/media/posters/demo-{n}.jpg",
            "bg_thumbnail": f"/media/backdrops/demo-{n}.jpg",
            "imdb_rate": f"{5 + (n * 7) % 45 / 10:.1f}",
            "has_dubbed": n % 3 == 0,
            "genres_id": [1 + n % 6, 1 + (n * 3 + 2) % 6],
            "years": [1995 + (n * 5) % 30],
            "summary": "داستانی از سفری طولانی، دوستی‌های تازه و رازهایی که سال‌ها پنهان مانده بود.",
        })
    return out


class Catalogue:
    def __init__(self, helpers):
        self.posts = _load(helpers, "posts", [])
        if os.environ.get("ZELMORA_FAKE_DEMO_CATALOGUE") == "1":
            self.posts = self.posts + demo_titles()
        self.details = {}
        for name in ("post_details_movie", "post_details_series"):
            record = _load(helpers, name, None)
            if isinstance(record, dict):
                self.details[record.get("id")] = record
        # comments.json doubles as the comment records' sample; the demo's comments on one title
        # ("post_id") live apart from it.
        self.comments = _load(helpers, "comments", []) + _load(helpers, "title_comments", [])
        self.home = _load(helpers, "home_sections", [])
        self.play_status = _load(helpers, "play_status", [])
        # Per token: watch list ids, votes, comments added, watch status, recently viewed.
        self.users = {}
        self.votes = {}
        self.next_comment = 9100

    def user(self, token):
        if token not in self.users:
            self.users[token] = {
                "watchlist": [p["id"] for p in self.posts[:2]],
                "watch_status": {},
                "recent": copy.deepcopy(self.play_status),
            }
        return self.users[token]

    def post(self, post_id):
        return next((p for p in self.posts if p.get("id") == post_id), None)


# --- checks -------------------------------------------------------------------------------------

def check_headers(request):
    headers = request["headers"]
    if headers.get("zelmora-desktop") != "macOS":
        raise BadRequest("ZELMORA-DESKTOP header missing or wrong")
    key = headers.get("zelmora-api-key")
    if key is None or not (key == "Bearer" or key.startswith("Bearer ")):
        raise BadRequest("ZELMORA-API-KEY header missing or wrong")


def query_of(request, keys):
    """The query as a dict; exactly these keys, each once, in this order."""
    raw = request.get("raw_query", "")
    names = [pair.split("=", 1)[0] for pair in raw.split("&")] if raw else []
    if names != list(keys):
        raise BadRequest(f"query keys {names} != {list(keys)}")
    return {k: v[0] for k, v in request["query"].items()}


def form_of(request, names):
    """The multipart fields as a dict; exactly these names, in this order."""
    body = request["body"] or {}
    fields = body.get("form")
    if fields is None:
        raise BadRequest("multipart form expected")
    got = [f["name"] for f in fields]
    if got != list(names):
        raise BadRequest(f"form fields {got} != {list(names)}")
    return {f["name"]: f.get("value", "") for f in fields}


def no_body(request):
    if request["body"]:
        raise BadRequest("no body expected")


def integer(value, name):
    try:
        return int(value)
    except (TypeError, ValueError):
        raise BadRequest(f"{name} must be an integer, got {value!r}")


def number(value, name):
    try:
        return float(value)
    except (TypeError, ValueError):
        raise BadRequest(f"{name} must be a number, got {value!r}")


def page_of(value):
    page = integer(value, "page")
    if page < 1:
        raise BadRequest("page counts from 1")
    return page


def paged(items, page):
    start = (page - 1) * PAGE_SIZE
    return items[start:start + PAGE_SIZE]


def imdb_of(post):
    try:
        return float(post.get("imdb_rate") or 0)
    except (TypeError, ValueError):
        return 0.0


def with_media_base(record, base):
    """Puts `base` before every root-relative source link of a title record (films and episodes)."""
    def visit(node):
        if isinstance(node, dict):
            link = node.get("link")
            if isinstance(link, str) and link.startswith("/"):
                node["link"] = base + link
            for value in node.values():
                visit(value)
        elif isinstance(node, list):
            for value in node:
                visit(value)
    for key in ("movies_dlbox", "series_dlbox"):
        visit(record.get(key))


def register(operations, helpers):
    cat = Catalogue(helpers)
    envelope = helpers.envelope

    def op(auth=False):
        """Wraps a handler: header checks, sign-in when needed, 422 for a bad request."""
        def wrap(handler):
            def run(state, request):
                try:
                    check_headers(request)
                    token = helpers.token_of(request)
                    if auth and not token:
                        return 401, envelope(None, False, NOT_SIGNED_IN)
                    with LOCK:
                        return handler(request, token)
                except BadRequest as error:
                    return 422, envelope(None, False, str(error))
            return run
        return wrap

    def posts_of(kind="", genre=0, imdb=0.0, dubbed=""):
        out = []
        for p in cat.posts:
            if kind and KINDS.get(p["id"], "movies") != kind:
                continue
            if genre and genre not in p.get("genres_id", []):
                continue
            if imdb and imdb_of(p) < imdb:
                continue
            if dubbed == "on" and not p.get("has_dubbed"):
                continue
            out.append(p)
        return out

    @op()
    def home_sections(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        return 200, envelope(cat.home)

    @op()
    def archive_taxonomy(request, token):
        q = query_of(request, ["genre", "type", "order_by", "imdb", "page"])
        taxonomy = request["params"]["taxonomy"]
        term = integer(request["params"]["term"], "term id")
        if taxonomy not in TAXONOMIES:
            return 404, envelope(None, False, "طبقه‌بندی نامعتبر است")
        genre = integer(q["genre"], "genre")
        if taxonomy == "genres":
            genre = genre or term
        found = posts_of(q["type"], genre, integer(q["imdb"], "imdb"))
        return 200, envelope(paged(found, page_of(q["page"])))

    def archive(request, kind):
        q = query_of(request, ["genre", "imdb", "order_by", "broadcast_status", "dlbox_type", "mini_serial",
                               "free", "is_dubbed", "page"])
        for flag in ("mini_serial", "free", "is_dubbed"):
            if q[flag] not in ("", "on"):
                raise BadRequest(f"{flag} must be 'on' or empty")
        found = posts_of(kind, integer(q["genre"], "genre"), integer(q["imdb"], "imdb"), q["is_dubbed"])
        if q["order_by"] == "imdb":
            found = sorted(found, key=imdb_of, reverse=True)
        return 200, envelope(paged(found, page_of(q["page"])))

    @op()
    def archive_type(request, token):
        kind = request["params"]["archive_type"]
        if kind not in ("movies", "series", "animations", "anime"):
            return 404, envelope(None, False, "نوع آرشیو نامعتبر است")
        return archive(request, kind)

    @op()
    def archive_all(request, token):
        return archive(request, "")

    def top250(kind):
        @op()
        def handler(request, token):
            if request["raw_query"]:
                raise BadRequest("no query expected")
            chosen = [p for p in cat.posts if (KINDS.get(p["id"], "movies") == "series") == (kind == "series")]
            return 200, envelope(sorted(chosen, key=imdb_of, reverse=True))
        return handler

    @op()
    def search(request, token):
        q = query_of(request, SEARCH_KEYS)
        if q["network"] != "0":
            raise BadRequest("network is always 0")
        if q["is_dubbed"] not in ("", "on"):
            raise BadRequest("is_dubbed must be 'on' or empty")
        for key in ("genre_id", "country", "language", "year_from", "year_to"):
            integer(q[key], key)
        text = q["s"].strip().lower()
        found = [p for p in posts_of(q["type"], integer(q["genre_id"], "genre_id"), number(q["imdb"], "imdb"),
                                     q["is_dubbed"])
                 if not text or text in p.get("title", "").lower() or text in p.get("fa_title", "")]
        year_from, year_to = integer(q["year_from"], "year_from"), integer(q["year_to"], "year_to")
        if year_from or year_to:
            found = [p for p in found if any((not year_from or y >= year_from) and (not year_to or y <= year_to)
                                             for y in p.get("years", []))]
        return 200, envelope(paged(found, page_of(q["page"])))

    def details_of(post_id, token):
        if post_id in cat.details:
            record = copy.deepcopy(cat.details[post_id])
        else:
            post = cat.post(post_id)
            if post is None:
                return None
            series = KINDS.get(post_id) == "series"
            template = next((d for d in cat.details.values() if (d.get("type") == "series") == series),
                            next(iter(cat.details.values()), {}))
            record = copy.deepcopy(template)
            for key in ("id", "title", "fa_title", "thumbnail", "bg_thumbnail", "imdb_rate", "has_dubbed",
                        "genres_id", "years", "summary"):
                if key in post:
                    record[key] = post[key]
            # A title's record carries its rating as text and its years as objects, whatever form the
            # catalogue's cards use (a card may give the rating as a number, the years as numbers).
            if not isinstance(record.get("imdb_rate"), str):
                record["imdb_rate"] = "" if record.get("imdb_rate") is None else str(record["imdb_rate"])
            record["years"] = [y if isinstance(y, dict) else {"id": y, "name": str(y)}
                               for y in record.get("years") or []]
            record["link"] = f"https://zelmora.example/post/{post_id}"
        if token:
            user = cat.user(token)
            record["is_in_watchlist"] = post_id in user["watchlist"]
            status = user["watch_status"].get(post_id)
            if status:
                record["watch_status"], record["watch_season_id"], record["watch_episode_id"] = status
        if post_id in cat.votes:
            record["like_info"] = cat.votes[post_id]
        return record

    @op()
    def post_details_record(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        record = details_of(integer(request["params"]["id"], "post id"), token)
        if record is None:
            return 404, envelope(None, False, NOT_FOUND)
        return 200, envelope(record)

    def post_details(state, request):
        answer = post_details_record(state, request)
        base = getattr(state, "media_base", "")
        if base and answer[0] == 200:
            with_media_base(answer[1]["result"], base)
        return answer

    @op()
    def comments(request, token):
        q = query_of(request, ["page"])
        post_id = integer(request["params"]["id"], "post id")
        if cat.post(post_id) is None:
            return 404, envelope(None, False, NOT_FOUND)
        mine = [c for c in cat.comments if c.get("post_id", post_id) == post_id]
        return 200, envelope(paged(mine, page_of(q["page"])))

    @op(auth=True)
    def add_comment(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        form = form_of(request, ["comment", "spoil_comment", "comment_id"])
        post_id = integer(request["params"]["id"], "post id")
        if form["spoil_comment"] not in ("0", "1"):
            raise BadRequest("spoil_comment must be 0 or 1")
        integer(form["comment_id"], "comment_id")
        if not form["comment"].strip():
            return 200, envelope(None, False, "متن دیدگاه خالی است")
        if cat.post(post_id) is None:
            return 404, envelope(None, False, NOT_FOUND)
        cat.next_comment += 1
        cat.comments.append({"id": str(cat.next_comment), "post_id": post_id, "content": form["comment"],
                             "author": "شما", "avatar": None,
                             "like_info": {"likes": 0, "dislikes": 0, "like_percent": 0},
                             "hasSpoil": form["spoil_comment"] == "1", "parent_id": None,
                             "converted_created_at": "همین حالا"})
        return 200, envelope(None, True, "دیدگاه شما پس از بررسی منتشر می‌شود")

    @op(auth=True)
    def like_post(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        post_id = integer(request["params"]["id"], "post id")
        action = request["params"]["action"]
        if action not in ("like", "dislike"):
            raise BadRequest("action must be like or dislike")
        record = details_of(post_id, "")
        if record is None:
            return 404, envelope(None, False, NOT_FOUND)
        info = dict(record.get("like_info") or {"likes": 0, "dislikes": 0, "like_percent": 0})
        info["likes" if action == "like" else "dislikes"] += 1
        total = info["likes"] + info["dislikes"]
        info["like_percent"] = round(100.0 * info["likes"] / total, 1) if total else 0
        cat.votes[post_id] = info
        return 200, envelope(info)

    @op(auth=True)
    def update_watchlist(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        no_body(request)
        post_id = integer(request["params"]["id"], "post id")
        action = request["params"]["action"]
        if action not in ("add", "remove"):
            raise BadRequest("action must be add or remove")
        if cat.post(post_id) is None:
            return 404, envelope(None, False, NOT_FOUND)
        watchlist = cat.user(token)["watchlist"]
        if action == "add" and post_id not in watchlist:
            watchlist.insert(0, post_id)
        elif action == "remove" and post_id in watchlist:
            watchlist.remove(post_id)
        return 200, envelope(None, True, "لیست تماشا به‌روز شد")

    @op(auth=True)
    def watchlist(request, token):
        q = query_of(request, ["page"])
        posts = [cat.post(i) for i in cat.user(token)["watchlist"]]
        return 200, envelope(paged([p for p in posts if p], page_of(q["page"])))

    @op(auth=True)
    def save_watch_status(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        form = form_of(request, ["watch_status", "season_id", "episode_id"])
        post_id = integer(request["params"]["id"], "post id")
        if form["watch_status"] not in ("not_watched", "watching", "watched"):
            raise BadRequest("watch_status must be not_watched, watching or watched")
        season, episode = integer(form["season_id"], "season_id"), integer(form["episode_id"], "episode_id")
        if cat.post(post_id) is None:
            return 404, envelope(None, False, NOT_FOUND)
        cat.user(token)["watch_status"][post_id] = (form["watch_status"], season, episode)
        if hasattr(helpers, "shelve"):
            helpers.shelve(cat.post(post_id), form["watch_status"])
        return 200, envelope(None, True, "وضعیت تماشا ذخیره شد")

    @op(auth=True)
    def recently_viewed(request, token):
        q = query_of(request, ["page"])
        return 200, envelope(paged(cat.user(token)["recent"], page_of(q["page"])))

    @op(auth=True)
    def delete_recently_viewed(request, token):
        q = query_of(request, ["method"])
        if q["method"] != "delete":
            raise BadRequest("method must be delete")
        no_body(request)
        entry = integer(request["params"]["id"], "entry id")
        recent = cat.user(token)["recent"]
        if entry == 0:
            recent.clear()
        else:
            before = len(recent)
            recent[:] = [r for r in recent if r.get("id") != entry]
            if len(recent) == before:
                return 404, envelope(None, False, NOT_FOUND)
        return 200, envelope(None, True, "")

    @op(auth=True)
    def list_posts(request, token):
        q = query_of(request, ["page"])
        list_id = integer(request["params"]["id"], "list id")
        if hasattr(helpers, "personal_list_items"):
            items = helpers.personal_list_items(list_id)
        else:
            lists = _load(helpers, "user_lists", [])
            chosen = next((entry for entry in lists if str(entry.get("ID")) == str(list_id)), None)
            items = None if chosen is None else chosen.get("items_id", [])
        if items is None:
            return 404, envelope(None, False, "لیست پیدا نشد")
        ids = [integer(i, "items_id") for i in items]
        posts = [cat.post(i) for i in ids]
        return 200, envelope(paged([p for p in posts if p], page_of(q["page"])))

    @op(auth=True)
    def save_play_status(request, token):
        if request["raw_query"]:
            raise BadRequest("no query expected")
        form = form_of(request, ["post_id", "season_id", "episode_id", "current_time", "duration"])
        values = {k: integer(v, k) for k, v in form.items()}
        if values["season_id"] < 0 or values["episode_id"] < 0:
            raise BadRequest("season_id and episode_id count from 1 (0 for a film)")
        if values["current_time"] < 0 or values["duration"] < 0:
            raise BadRequest("times are whole seconds, not negative")
        post = cat.post(values["post_id"])
        if post is None:
            return 404, envelope(None, False, NOT_FOUND)
        recent = cat.user(token)["recent"]
        recent[:] = [r for r in recent if r.get("id") != post["id"]]
        duration = values["duration"]
        percentage = round(100.0 * values["current_time"] / duration, 1) if duration else 0
        remaining = max(0, duration - values["current_time"]) // 60
        recent.insert(0, dict(post, remaining_time=f"{remaining} دقیقه", current_time=values["current_time"],
                              duration=str(duration), watch_percentage=percentage))
        return 200, envelope(None, True, "")

    operations.update({
        "getHomeSections": ("GET", "/api/home/sections", home_sections),
        "getPostWithTaxonomy": ("GET", "/api/archive/{taxonomy}/{term}", archive_taxonomy),
        "getPosts": ("GET", "/api/archive/{archive_type}", archive_type),
        "getPostsAllKinds": ("GET", "/api/archive/", archive_all),
        "getTop250Movies": ("GET", "/api/top-250-movies", top250("movies")),
        "getTop250Series": ("GET", "/api/top-250-series", top250("series")),
        "search": ("GET", "/api/advanced_search", search),
        "getPostDetails": ("GET", "/api/post/{id}", post_details),
        "getComments": ("GET", "/api/post/{id}/comments", comments),
        "addComment": ("POST", "/api/comment/{id}/add", add_comment),
        "likePost": ("GET", "/api/like_dislike/post/{id}/{action}", like_post),
        "updateWatchList": ("POST", "/api/watchlist/{id}/{action}", update_watchlist),
        "getWatchList": ("GET", "/api/watchlist/list", watchlist),
        "saveWatchStatus": ("POST", "/api/post/{id}/save-watch-status", save_watch_status),
        "getRecentlyViewed": ("GET", "/api/recently_viewed", recently_viewed),
        "deleteRecentlyViewed": ("DELETE", "/api/recently_viewed/{id}/delete", delete_recently_viewed),
        "getListPosts": ("GET", "/api/lists/{id}/posts", list_posts),
        "savePlayStatus": ("POST", "/api/save-play-status-data", save_play_status),
    })
