#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1, as any static host would (make serve-web).

  serve.py [--port PORT] [--report FILE] [--port-file FILE] FOLDER

PORT 0 (the default 8080 otherwise) takes a free port; --port-file writes the
port taken into FILE once the server listens. With --report, a POST to
/__report appends its body (one line) to FILE: the end-to-end tests read what
the page reports there. Nothing else is ever written.

Every answer carries the cross-origin isolation headers (the page's clock
then has microsecond resolution), and a file with a precompressed FILE.gz
beside it (make web writes them) goes out gzipped to a browser that takes
gzip, as a static host's "gzip_static" does: the twin itself while it is not
older than the file, else the file compressed afresh (an edited file is never
served as its stale twin).
"""
import argparse
import email.utils
import errno
import functools
import gzip
import http.server
import io
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}
    report_file = None
    report_lock = threading.Lock()

    def end_headers(self):
        # A rebuilt page is always the one served: the browser keeps a copy
        # but asks again on every load (an unchanged file costs a 304).
        self.send_header("Cache-Control", "no-cache")
        # Cross-origin isolation: without it browsers coarsen
        # performance.now() to 100 microseconds or more.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        packed = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and os.path.isfile(packed)):
            return super().send_head()
        modified = os.path.getmtime(path)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= int(modified):
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass  # a date that does not parse: the whole file
        try:
            # The precompressed twin while it is not older than the file;
            # after an edit of the file (a twin left older) the file is
            # compressed afresh, so that what goes out is never stale.
            if os.path.getmtime(packed) >= modified:
                with open(packed, "rb") as f:
                    body = f.read()
            else:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=6, mtime=0)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Last-Modified", self.date_time_string(int(modified)))
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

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
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print(f"serve.py: port {args.port} is taken (another server listens there); "
                  f"choose another with WEB_PORT=N, or WEB_PORT=0 for a free one", file=sys.stderr)
        else:
            print(f"serve.py: cannot listen on 127.0.0.1:{args.port}: {error.strerror}", file=sys.stderr)
        sys.exit(1)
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
