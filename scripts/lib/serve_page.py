#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves the browser page's output folder, read-only, to a browser (scripts/web.sh).

  serve_page.py [--port N] [--lan] [--page NAME] [--icon FILE] <folder>

/ redirects to the page; files in the folder are served, folders are never listed and
hidden names (the output folder's marker) are never served; /favicon.ico answers with
the icon given, else 204. It binds to 127.0.0.1, or with --lan to every interface and
prints the machine's addresses for the other machines of a network. Without --port it
takes port 8000, or the next free one when 8000 is taken; a port chosen with --port
that is taken is an error. Ctrl+C stops it. Python's standard library only.
"""
import argparse
import array
import errno
import fcntl
import functools
import http
import http.server
import ipaddress
import os
import socket
import struct
import sys
import urllib.parse

DEFAULT_PORT = 8000
# Ports tried after the default one before the system is asked for any free port.
FALLBACK_PORTS = range(DEFAULT_PORT + 1, DEFAULT_PORT + 10)
# Linux's ioctl that reads an interface's IPv4 address.
SIOCGIFADDR = 0x8915
PROGRAM = "serve_page"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    """Static files of one folder: no listings, no hidden names, nothing outside it."""

    page = "free-particle.html"
    icon = None

    def send_head(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path == "/":
            self.send_response(http.HTTPStatus.FOUND)
            self.send_header("Location", "/" + urllib.parse.quote(self.page))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if path == "/favicon.ico" and not self._is_file(self.translate_path(self.path)):
            return self._send_icon()
        if not self._may_serve(path):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        return super().send_head()

    def _may_serve(self, url_path):
        """A regular file inside the folder, reached through no hidden name."""
        if any(part.startswith(".") for part in url_path.split("/")):
            return False
        local = self.translate_path(self.path)
        return self._is_file(local)

    def _is_file(self, local):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(local)
        return os.path.commonpath([root, real]) == root and os.path.isfile(real)

    def _send_icon(self):
        if self.icon is None:
            self.send_response(http.HTTPStatus.NO_CONTENT)
            self.end_headers()
            return None
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(self.icon))
        self.send_header("Content-Length", str(os.path.getsize(self.icon)))
        self.end_headers()
        return open(self.icon, "rb")

    def list_directory(self, path):
        self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
        return None


class PageServer(http.server.ThreadingHTTPServer):
    # A port left in TIME_WAIT by an earlier run may be taken again, a port another
    # server listens on may not (some Python versions set SO_REUSEPORT on HTTPServer).
    allow_reuse_address = True
    allow_reuse_port = False

    def handle_error(self, request, client_address):
        # A browser that closes its connection early is no error of the server's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def bind(host, port, handler):
    """The server bound to host:port; OSError when it cannot be."""
    return PageServer((host, port), handler)


def bind_free(host, handler):
    """Port 8000, else the next free port; says in one line when 8000 was taken."""
    try:
        return bind(host, DEFAULT_PORT, handler)
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
    for port in [*FALLBACK_PORTS, 0]:
        try:
            server = bind(host, port, handler)
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
            continue
        print(f"Port {DEFAULT_PORT} is in use; taking port {server.server_address[1]} instead.", flush=True)
        return server
    raise OSError(errno.EADDRINUSE, "no free port")


def ipv4_addresses():
    """(interface, address) for each of the machine's non-loopback IPv4 addresses."""
    found = []
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        for _, name in socket.if_nameindex():
            request = array.array("B", struct.pack("256s", name.encode()[:15]))
            try:
                fcntl.ioctl(probe.fileno(), SIOCGIFADDR, request)
            except OSError:  # an interface without an IPv4 address
                continue
            address = ipaddress.IPv4Address(request.tobytes()[20:24])
            if not address.is_loopback:
                found.append((name, str(address)))
    return found


def announce(folder, page, port, lan):
    url_path = "/" + urllib.parse.quote(page)
    if not lan:
        print(f"Serving {folder} on http://127.0.0.1:{port}{url_path} (Ctrl+C stops it)", flush=True)
        return
    print(f"Serving only {folder}, read-only, to every machine that can reach this one "
          f"(no folder listings, no hidden files; Ctrl+C stops it).", flush=True)
    addresses = ipv4_addresses()
    if addresses:
        print("The other machines open:", flush=True)
    else:
        print(f"This machine has no network address; on this machine: http://127.0.0.1:{port}{url_path}",
              flush=True)
    for name, address in addresses:
        print(f"  http://{address}:{port}{url_path}  ({name})", flush=True)


def port_number(text):
    try:
        port = int(text)
    except ValueError:
        port = -1
    if not 1 <= port <= 65535:
        raise argparse.ArgumentTypeError(f"not a port number: {text}")
    return port


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog=PROGRAM, description="Serves the page's folder, read-only.")
    parser.add_argument("--port", type=port_number, help=f"the port (default {DEFAULT_PORT}, else a free one)")
    parser.add_argument("--lan", action="store_true", help="serve to the other machines of the network")
    parser.add_argument("--page", default=PageHandler.page, help="the file / opens")
    parser.add_argument("--icon", help="the file /favicon.ico answers with")
    parser.add_argument("folder")
    return parser.parse_args(argv)


def main(argv):
    args = parse_arguments(argv)
    folder = os.path.abspath(args.folder)
    if not os.path.isdir(folder):
        print(f"{PROGRAM}: {folder} is not a folder", file=sys.stderr)
        return 1
    icon = args.icon if args.icon and os.path.isfile(args.icon) else None
    handler_class = type("Handler", (PageHandler,), {"page": args.page, "icon": icon})
    handler = functools.partial(handler_class, directory=folder)
    host = "0.0.0.0" if args.lan else "127.0.0.1"
    try:
        server = bind(host, args.port, handler) if args.port else bind_free(host, handler)
    except OSError as error:
        port = args.port or DEFAULT_PORT
        if error.errno == errno.EADDRINUSE:
            print(f"{PROGRAM}: port {port} is in use; choose another with --port N", file=sys.stderr)
        else:
            print(f"{PROGRAM}: cannot serve on port {port}: {error.strerror}", file=sys.stderr)
        return 1
    with server:
        announce(folder, args.page, server.server_address[1], args.lan)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            print("\nStopped.", flush=True)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:  # Ctrl+C before the server was up
        sys.exit(130)
