"""A small client of the browser's DevTools protocol over its WebSocket, for
scripts/test-web: opens a tab, sends commands, waits for page conditions.

Only the Python standard library: the WebSocket handshake and framing
(RFC 6455) are done here, client frames masked, server frames unmasked.
"""
import base64
import json
import os
import socket
import struct
import time
import urllib.parse


class CommandError(RuntimeError):
    def __init__(self, method, error):
        super().__init__("%s: %s" % (method, error))
        self.code = error.get("code")


class DevTools:
    def __init__(self, profile_dir, timeout=120):
        port_file = os.path.join(profile_dir, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while not os.path.exists(port_file):
            if time.monotonic() > deadline:
                raise RuntimeError("the browser wrote no DevToolsActivePort")
            time.sleep(0.1)
        lines = []
        while len(lines) < 2:
            with open(port_file) as f:
                lines = f.read().split()
            time.sleep(0.05)
        self.sock = socket.create_connection(("127.0.0.1", int(lines[0])), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((
            "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
            % (lines[1], key)).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the browser closed the DevTools connection")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n")[0]:
            raise RuntimeError("the browser refused the DevTools connection")
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0
        self.events = []
        self.session = None

    # --- framing -------------------------------------------------------------
    def _send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(header + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the browser closed the DevTools connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode in (0x9, 0xA):  # ping, pong: not part of a message
                continue
            if opcode == 0x8:
                raise RuntimeError("the browser closed the DevTools connection")
            message += payload
            if first & 0x80:
                return json.loads(message.decode())

    # --- commands ------------------------------------------------------------
    def send(self, method, params=None, session=True):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            request["sessionId"] = self.session
        self._send(json.dumps(request))
        while True:
            reply = self._receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise CommandError(method, reply["error"])
                return reply.get("result", {})
            self.events.append(reply)

    def open_tab(self):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.send("Target.attachToTarget",
                             {"targetId": target["targetId"], "flatten": True}, session=False)
        self.session = attached["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        try:
            result = self.send("Runtime.evaluate",
                               {"expression": expression, "returnByValue": True,
                                "awaitPromise": True})
        except CommandError as e:
            # The page went on to another document while it answered (a
            # reload): there is no answer, as before the page is there.
            if e.code == -32000:
                return None
            raise
        if "exceptionDetails" in result:
            return None
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=120, what=None):
        """Polls expression until it is true; its value, or raises with what."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + (what or expression))

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})


def quote(text):
    return urllib.parse.quote(text)
