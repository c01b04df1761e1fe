#!/usr/bin/python3
"""Scriptable Socket.IO service for the QR sign-in channel, for tests only.

Listens on 127.0.0.1 only, on a free port, and prints {"port": N} on stdout once it accepts
connections. It exits when its stdin closes, so it never outlives the test that started it.

Two endpoints share the port:
- /socket.io/: a real python-socketio server (namespaces "/" and "/qr"). On "check_token" it
  answers "qr_code" {"data": "<qr-base>/<token>"}; "echo" acknowledges with its own arguments.
- /raw.io/: a hand-written Engine.IO endpoint that sends scripted frames, for protocol faults
  the real server never produces (malformed frames, missing pings).

Control routes (JSON), loopback only:
  GET  /control/log                  what the service saw, in order: connect, event, ack,
                                     disconnect, disconnect_packet (the client sent "41")
  GET  /control/state                connected sids and pongs received per sid
  POST /control/config               {"on_connect": [{"event", "args"}], "reject": null|text,
                                      "raw": {"ping_interval", "ping_timeout", "before_ack",
                                              "after_ack", "ack"}}
  POST /control/emit                 {"event", "args", "sid"?, "namespace"?, "ack"?}
  POST /control/approve              {"sid"?}  the user approved the QR sign-in: "api_key"
                                     {"easy_login_token": "easy-<last token the client announced>"}
  POST /control/drop                 {"sid"?}  close the Engine.IO connection (transport close)
  POST /control/kick                 {"sid"?}  Socket.IO disconnect ("41")
  POST /control/raw_send             {"frames": [text | {"binary_hex": ...} | {"announce_bytes": N}]}
                                     (a raw frame may also be {"announce_bytes": N}: a text frame
                                     header for N bytes followed by only its first 64 KiB; or
                                     {"after_bytes": N}: 42["after","xx…x"] of exactly N bytes)
  POST /control/raw_drop             abort every raw connection without a close packet
  GET  /control/raw_log              frames received per raw connection
  POST /control/reset                clear logs and configuration
"""

import argparse
import asyncio
import json
import socket
import sys

from aiohttp import web
import engineio.asyncio_socket
import socketio

NAMESPACES = ["/", "/qr"]


class State:
    def __init__(self):
        self.reset()

    def reset(self):
        self.log = []
        self.config = {"on_connect": [], "reject": None, "raw": {}}
        self.pongs = {}
        self.raw_connections = []  # list of (ws, frames)
        self.tokens = {}  # sid -> last token announced with "check_token"


state = State()


# Count pongs per Engine.IO session, so a test can see that the client answers pings.
_original_receive = engineio.asyncio_socket.AsyncSocket.receive


async def _counting_receive(self, pkt):
    if pkt.packet_type == engineio.packet.PONG:
        state.pongs[self.sid] = state.pongs.get(self.sid, 0) + 1
    return await _original_receive(self, pkt)


engineio.asyncio_socket.AsyncSocket.receive = _counting_receive


class Server(socketio.AsyncServer):
    async def _handle_eio_message(self, eio_sid, data):
        # Note a Socket.IO disconnect packet ("1" or "1/nsp,"), as opposed to a connection that
        # merely closed.
        if isinstance(data, str) and data.startswith("1"):
            namespace = data[1:].rstrip(",") or "/"
            sid = self.manager.sid_from_eio_sid(eio_sid, namespace)
            state.log.append({"type": "disconnect_packet", "sid": sid, "namespace": namespace})
        return await super()._handle_eio_message(eio_sid, data)


def build_server(args):
    sio = Server(async_mode="aiohttp", ping_interval=args.ping_interval,
                 ping_timeout=args.ping_timeout, cors_allowed_origins=[])

    def register(ns):
        async def on_connect(sid, environ, auth=None):
            state.log.append({"type": "connect", "sid": sid, "namespace": ns, "auth": auth,
                              "query": environ.get("QUERY_STRING", "")})
            reject = state.config.get("reject")
            if reject is not None:
                raise socketio.exceptions.ConnectionRefusedError(reject)
            for item in state.config.get("on_connect", []):
                await sio.emit(item["event"], tuple(item.get("args", [])), to=sid, namespace=ns)

        async def on_disconnect(sid):
            state.log.append({"type": "disconnect", "sid": sid, "namespace": ns})

        async def on_check_token(sid, token=None, *rest):
            state.tokens[sid] = token
            state.log.append({"type": "event", "sid": sid, "namespace": ns, "event": "check_token",
                              "args": [token, *rest]})
            await sio.emit("qr_code", {"data": f"{args.qr_base}/{token}"}, to=sid, namespace=ns)
            return {"received": token}

        async def on_echo(sid, *data):
            state.log.append({"type": "event", "sid": sid, "namespace": ns, "event": "echo",
                              "args": list(data)})
            return data

        async def on_any(event, sid, *data):
            state.log.append({"type": "event", "sid": sid, "namespace": ns, "event": event,
                              "args": list(data)})

        sio.on("connect", on_connect, namespace=ns)
        sio.on("disconnect", on_disconnect, namespace=ns)
        sio.on("check_token", on_check_token, namespace=ns)
        sio.on("echo", on_echo, namespace=ns)
        sio.on("*", on_any, namespace=ns)

    for ns in NAMESPACES:
        register(ns)
    return sio


def connected_sids(sio):
    out = []
    for ns in NAMESPACES:
        for sid in list(sio.manager.rooms.get(ns, {}).get(None, {}).keys()):
            out.append((sid, ns))
    return out


def targets(sio, body):
    sid = body.get("sid")
    return [(s, ns) for s, ns in connected_sids(sio) if sid is None or s == sid]


async def raw_handler(request):
    ws = web.WebSocketResponse()
    await ws.prepare(request)
    frames = []
    state.raw_connections.append((ws, frames))
    index = len(state.raw_connections)
    cfg = state.config.get("raw", {})
    await ws.send_str("0" + json.dumps({
        "sid": f"raw-engine-{index}", "upgrades": [],
        "pingInterval": cfg.get("ping_interval", 25000),
        "pingTimeout": cfg.get("ping_timeout", 20000), "maxPayload": 1000000}))
    async for msg in ws:
        if msg.type != web.WSMsgType.TEXT:
            continue
        frames.append(msg.data)
        if msg.data.startswith("40"):
            for frame in cfg.get("before_ack", []):
                await send_raw(ws, frame)
            if cfg.get("ack", True):
                await ws.send_str("40" + json.dumps({"sid": f"raw-{index}"}))
            for frame in cfg.get("after_ack", []):
                await send_raw(ws, frame)
    return ws


async def send_raw(ws, frame):
    if isinstance(frame, dict) and "announce_bytes" in frame:
        await announce_text_frame(ws, int(frame["announce_bytes"]))
    elif isinstance(frame, dict) and "after_bytes" in frame:
        # 42["after","xx…x"] of exactly that many bytes (too large to script through the control route).
        head, tail = '42["after","', '"]'
        await ws.send_str(head + "x" * (int(frame["after_bytes"]) - len(head) - len(tail)) + tail)
    elif isinstance(frame, dict):
        await ws.send_bytes(bytes.fromhex(frame["binary_hex"]))
    else:
        await ws.send_str(frame)


async def announce_text_frame(ws, size):
    """Starts a text frame that says it holds `size` bytes and sends only its first 64 KiB: a client
    that waits for the rest instead of refusing the frame by its header never gets it."""
    header = bytes([0x81, 127]) + size.to_bytes(8, "big")
    transport = ws._writer.transport  # no public way to send a partial frame
    transport.write(header + b"42" + b"x" * 65534)


def build_app(sio):
    app = web.Application()
    sio.attach(app)
    app.router.add_get("/raw.io/", raw_handler)

    async def log(_request):
        return web.json_response({"events": state.log})

    async def current(_request):
        eio_to_sid = {}
        for sid, ns in connected_sids(sio):
            eio_to_sid[sio.manager.eio_sid_from_sid(sid, ns)] = sid
        pongs = {eio_to_sid[e]: n for e, n in state.pongs.items() if e in eio_to_sid}
        return web.json_response({"clients": [s for s, _ in connected_sids(sio)], "pongs": pongs})

    async def config(request):
        state.config.update(await request.json())
        return web.json_response({"ok": True})

    async def emit(request):
        body = await request.json()
        sent = []
        for sid, ns in targets(sio, body):
            if body.get("namespace", ns) != ns:
                continue
            callback = None
            if body.get("ack"):
                def callback(*data, sid=sid, event=body["event"]):
                    state.log.append({"type": "ack", "sid": sid, "event": event, "args": list(data)})
            await sio.emit(body["event"], tuple(body.get("args", [])), to=sid, namespace=ns,
                           callback=callback)
            sent.append(sid)
        return web.json_response({"sent": sent})

    async def approve(request):
        body = await request.json() if request.can_read_body else {}
        approved = []
        for sid, ns in targets(sio, body):
            token = state.tokens.get(sid)
            if token:
                await sio.emit("api_key", {"easy_login_token": f"easy-{token}"}, to=sid, namespace=ns)
                approved.append(sid)
        return web.json_response({"approved": approved})

    async def drop(request):
        body = await request.json()
        dropped = []
        for sid, ns in targets(sio, body):
            eio_sid = sio.manager.eio_sid_from_sid(sid, ns)
            if eio_sid is not None:
                await sio.eio.disconnect(eio_sid)
                dropped.append(sid)
        return web.json_response({"dropped": dropped})

    async def kick(request):
        body = await request.json()
        kicked = []
        for sid, ns in targets(sio, body):
            await sio.disconnect(sid, namespace=ns)
            kicked.append(sid)
        return web.json_response({"kicked": kicked})

    async def raw_send(request):
        body = await request.json()
        for ws, _frames in state.raw_connections:
            if not ws.closed:
                for frame in body.get("frames", []):
                    await send_raw(ws, frame)
        return web.json_response({"ok": True})

    async def raw_drop(_request):
        for ws, _frames in state.raw_connections:
            if not ws.closed and ws._writer is not None:
                ws._writer.transport.abort()
        return web.json_response({"ok": True})

    async def raw_log(_request):
        return web.json_response({"connections": [f for _ws, f in state.raw_connections]})

    async def reset(_request):
        state.reset()
        return web.json_response({"ok": True})

    app.router.add_get("/control/log", log)
    app.router.add_get("/control/state", current)
    app.router.add_post("/control/config", config)
    app.router.add_post("/control/emit", emit)
    app.router.add_post("/control/approve", approve)
    app.router.add_post("/control/drop", drop)
    app.router.add_post("/control/kick", kick)
    app.router.add_post("/control/raw_send", raw_send)
    app.router.add_post("/control/raw_drop", raw_drop)
    app.router.add_get("/control/raw_log", raw_log)
    app.router.add_post("/control/reset", reset)
    return app


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ping-interval", type=float, default=25.0, help="seconds")
    parser.add_argument("--ping-timeout", type=float, default=20.0, help="seconds")
    parser.add_argument("--qr-base", default="https://zelmora.test/easy-login")
    args = parser.parse_args()

    sio = build_server(args)
    app = build_app(sio)
    runner = web.AppRunner(app, handle_signals=False)
    await runner.setup()
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(64)
    site = web.SockSite(runner, sock)
    await site.start()
    print(json.dumps({"port": sock.getsockname()[1]}), flush=True)

    # Stop when the parent closes our stdin (or dies).
    loop = asyncio.get_running_loop()
    stopped = asyncio.Event()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)

    async def watch_stdin():
        while await reader.read(4096):
            pass
        stopped.set()

    watcher = asyncio.ensure_future(watch_stdin())
    await stopped.wait()
    watcher.cancel()
    await runner.cleanup()


if __name__ == "__main__":
    asyncio.run(main())
