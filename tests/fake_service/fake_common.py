"""Pieces the fake service's operation modules share."""

import json
import os


class Refusal(Exception):
    """An answer with a false status: raised by a check, turned into (status, envelope)."""

    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


def load(helpers, name, default):
    """The sample payload data/<name>.json, or `default` when it is missing or unreadable."""
    try:
        with open(os.path.join(helpers.data_dir, name + ".json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


def check_headers(request, helpers, signed_in=False):
    headers = request["headers"]
    if headers.get("zelmora-desktop") != "macOS":
        raise Refusal(400, "missing ZELMORA-DESKTOP header")
    if not headers.get("zelmora-api-key", "").startswith("Bearer "):
        raise Refusal(400, "missing ZELMORA-API-KEY header")
    if signed_in and not helpers.token_of(request):
        raise Refusal(401, "ابتدا وارد حساب کاربری خود شوید")
