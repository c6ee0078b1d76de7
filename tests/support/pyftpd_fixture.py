"""FTP server for the tests: serves one folder on 127.0.0.1 to one user with
full rights (SITE CHMOD included); anonymous login is off.

Binds a port chosen by the system and prints "PORT <number>" as its first
line of output. The password comes from the environment (LB_FTP_PASSWORD).
--max-rate limits every data connection to that many bytes per second.
--reply COMMAND=TEXT answers every COMMAND with that reply ("{arg}" stands
for the command's argument), as servers that refuse a command do; it may be
given more than once. --banner TEXT greets with "220 TEXT".
--first-reply LINE=TEXT answers the first command line that starts with
LINE (the command with its argument, as sent) with that reply and every
later one as usual, as a server with a passing failure does; it may be given
more than once.
--hide-dot-names leaves names that start with "." out of a LIST without the
option "-a", as vsftpd does; LIST takes options before a path ("-a .").
"""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--max-rate", type=int, default=0,
                        help="bytes per second on each data connection, both ways (0: no limit)")
    parser.add_argument("--reply", action="append", default=[], metavar="COMMAND=TEXT",
                        help='the reply to every COMMAND, "{arg}" for its argument')
    parser.add_argument("--banner", default="Lanternbay test server ready.")
    parser.add_argument("--first-reply", action="append", default=[], metavar="LINE=TEXT",
                        help="the reply to the first command line that starts with LINE only")
    parser.add_argument("--hide-dot-names", action="store_true",
                        help='LIST leaves dot names out unless asked with "-a"')
    args = parser.parse_args()
    replies = dict(reply.split("=", 1) for reply in args.reply)
    first_replies = dict(reply.split("=", 1) for reply in args.first_reply)
    logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, os.environ["LB_FTP_PASSWORD"], args.root, perm="elradfmwMT")

    class DotNamesFS(AbstractedFS):
        def listdir(self, path):
            names = AbstractedFS.listdir(self, path)
            if getattr(self.cmd_channel, "show_dot_names", True):
                return names
            return [name for name in names if not name.startswith(".")]

    class Handler(FTPHandler):
        abstracted_fs = DotNamesFS

        def pre_process_command(self, line, cmd, arg):
            first = next((start for start in first_replies if line.startswith(start)), None)
            if first is not None and self.authenticated:
                self.respond(first_replies.pop(first))
                return
            if cmd in replies and self.authenticated:
                self.respond(replies[cmd].replace("{arg}", arg))
                return
            self.show_dot_names = True
            if args.hide_dot_names and cmd == "LIST":
                words = arg.split(" ", 1)
                self.show_dot_names = False
                if words[0].startswith("-"):
                    self.show_dot_names = "a" in words[0]
                    arg = words[1] if len(words) > 1 else ""
            FTPHandler.pre_process_command(self, line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.banner = args.banner
    # Refused logins are answered at once: the tests need no brute-force delay.
    Handler.auth_failed_timeout = 0
    if args.max_rate > 0:
        class SlowData(ThrottledDTPHandler):
            read_limit = args.max_rate
            write_limit = args.max_rate

        Handler.dtp_handler = SlowData
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
