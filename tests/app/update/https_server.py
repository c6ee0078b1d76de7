#!/usr/bin/env python3
"""A small HTTPS server for the update and feedback tests, on 127.0.0.1 and a
free port (printed as the first line of output).

  GET  /<path>            the file root/<path>, with its length
  GET  /nolength/<path>   the same without a length, closing the connection
  GET  /trickle/<path>    the file without a length, one byte every 50 ms (at
                          most 600 bytes)
  GET  /stall/<path>      headers, then nothing for 10 s
  POST /<path>            the body is stored as root/posted/<n>.txt; the
                          answer is root/answer.txt

Usage: https_server.py ROOT CERT KEY
"""
import http.server
import os
import ssl
import sys
import threading
import time

ROOT, CERT, KEY = sys.argv[1:4]
POSTED = os.path.join(ROOT, "posted")
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_file(self, data, length=True):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if length:
            self.send_header("Content-Length", str(len(data)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def do_GET(self):
        path = self.path.split("?")[0].lstrip("/")
        mode, _, rest = path.partition("/")
        if mode not in ("nolength", "trickle", "stall"):
            mode, rest = "plain", path
        name = os.path.normpath(os.path.join(ROOT, rest))
        if not name.startswith(ROOT) or not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as f:
            data = f.read()
        try:
            if mode == "plain":
                self.send_file(data)
                self.wfile.write(data)
            elif mode == "nolength":
                self.send_file(data, length=False)
                self.wfile.write(data)
            elif mode == "trickle":
                self.send_file(data, length=False)
                for byte in data[:600]:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(0.05)
                self.close_connection = True
            else:
                self.send_file(data)
                self.wfile.flush()
                time.sleep(10)
                self.close_connection = True
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with lock:
            os.makedirs(POSTED, exist_ok=True)
            count = len(os.listdir(POSTED))
            with open(os.path.join(POSTED, "%d.txt" % count), "wb") as f:
                f.write(body)
        answer_file = os.path.join(ROOT, "answer.txt")
        answer = open(answer_file, "rb").read() if os.path.exists(answer_file) else b""
        self.send_file(answer)
        self.wfile.write(answer)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
