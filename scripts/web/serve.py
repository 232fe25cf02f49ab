#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1, as any static host would (make serve-web).

  serve.py [--port PORT] [--report FILE] [--port-file FILE] FOLDER

PORT 0 (the default 8080 otherwise) takes a free port; --port-file writes the
port taken into FILE once the server listens. With --report, a POST to
/__report appends its body (one line) to FILE: the end-to-end tests read what
the page reports there. Nothing else is ever written.
"""
import argparse
import functools
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}
    report_file = None
    report_lock = threading.Lock()

    def end_headers(self):
        # A rebuilt page is always the one served.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_POST(self):
        if self.path != "/__report" or self.report_file is None:
            self.send_error(404)
            return
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(min(length, 1 << 20)).decode("utf-8", "replace").replace("\n", " ")
        with self.report_lock, open(self.report_file, "a", encoding="utf-8") as f:
            f.write(body + "\n")
        self.send_response(204)
        self.end_headers()

    def log_message(self, format, *args):
        pass  # quiet: the address printed at start is what a user needs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--report")
    parser.add_argument("--port-file")
    parser.add_argument("folder")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: {args.folder} holds no index.html (make web builds it)")
    Handler.report_file = args.report
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    print(f"Serving {args.folder} at http://127.0.0.1:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
