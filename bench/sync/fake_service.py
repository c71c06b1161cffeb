#!/usr/bin/env python3
"""A loopback stand-in for the service that accepts every upload and note, for the sync benchmark.

Prints its address on the first line of standard output, then serves until killed.
"""

import itertools
import json
import socket
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ids = itertools.count(1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        # Answers go out at once; Nagle's wait against delayed ACKs would add 40 ms a request.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        n = next(ids)
        if self.path == "/v1/pages/sources":
            body = {"id": f"src_{n}", "created": True}
        elif self.path == "/v1/notes":
            body = {"id": f"note_{n}", "url": f"https://brain.example/n/{n}", "unchanged": False}
        else:
            body = {"error": "no route"}
        data = json.dumps(body).encode()
        self.send_response(200 if "error" not in body else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(f"http://127.0.0.1:{server.server_address[1]}", flush=True)
server.serve_forever()
