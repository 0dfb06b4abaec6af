#!/usr/bin/env python3
"""Serves the demo site on 127.0.0.1 from two ports: the site itself and an
"other site" for its cross-site frame (another port is another origin).
Prints "site=URL" and "other=URL", then serves until standard input ends."""
import functools
import http.server
import os
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


class Handler(http.server.SimpleHTTPRequestHandler):
    other_origin = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path in ("/", "/index.html"):
            with open(os.path.join(HERE, "index.html"), encoding="utf-8") as f:
                body = f.read().replace("{{OTHER_ORIGIN}}", self.other_origin).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


def serve():
    handler = functools.partial(Handler, directory=HERE)
    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    Handler.other_origin = f"http://127.0.0.1:{other.server_port}"
    for server in (site, other):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"site=http://127.0.0.1:{site.server_port}/", flush=True)
    print(f"other=http://127.0.0.1:{other.server_port}/", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    serve()
