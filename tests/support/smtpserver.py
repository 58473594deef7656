#!/usr/bin/python3
"""A mail server on loopback for the tests, on Debian's aiosmtpd.

STARTTLS with a throw-away certificate made here with the openssl command,
AUTH LOGIN and PLAIN for one user and password, one address refused with
550. Each message received is saved in the folder as NNNN.eml (the raw
message) and NNNN.json (its envelope, headers, text and attachments, read
with Python's email module). Prints "listening PORT" once it takes
connections, and stops when its standard input closes.

Usage: smtpserver.py FOLDER USER PASSWORD REFUSED_ADDRESS [--tls]
(--tls: TLS from the first byte, as on port 465, instead of STARTTLS)
"""

import base64
import email
import email.policy
import json
import logging
import os
import socket
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def throwaway_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def described(raw, envelope):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    text = ""
    attachments = []
    for part in message.walk():
        if part.is_multipart():
            continue
        if part.get_filename():
            attachments.append({"name": part.get_filename(),
                                "type": part.get_content_type(),
                                "data": base64.b64encode(part.get_payload(decode=True)).decode()})
        elif part.get_content_type() == "text/plain":
            text += part.get_content()
    return {"mailFrom": envelope.mail_from, "rcptTo": envelope.rcpt_tos,
            "from": str(message["From"]), "to": str(message["To"]),
            "subject": str(message["Subject"]), "text": text, "attachments": attachments}


class Handler:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = refused.lower()
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() == self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 Ok"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = os.path.join(self.folder, "%04d" % self.count)
        raw = envelope.original_content
        with open(name + ".eml", "wb") as out:
            out.write(raw)
        with open(name + ".part", "w", encoding="utf-8") as out:
            json.dump(described(raw, envelope), out)
        os.rename(name + ".part", name + ".json")
        return "250 2.0.0 Ok: queued as %04d" % self.count


def main():
    # aiosmtpd 1.4 warns of its own use of a field it deprecated.
    warnings.filterwarnings("ignore", message="Session.login_data")
    # With TLS from the first byte the login is encrypted, which aiosmtpd
    # counts only after STARTTLS: it warns of what does not apply here.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    folder, user, password, refused = sys.argv[1:5]
    login = LoginPassword(user.encode(), password.encode())

    def authenticator(server, session, envelope, mechanism, auth_data):
        return AuthResult(success=auth_data == login, handled=False)

    context = throwaway_certificate(folder)
    # TLS from the first byte, or STARTTLS before the login.
    protection = ({"ssl_context": context, "auth_require_tls": False} if "--tls" in sys.argv
                  else {"tls_context": context, "require_starttls": True})
    controller = Controller(Handler(folder, refused), hostname="127.0.0.1", port=free_port(),
                            authenticator=authenticator, auth_required=True, **protection)
    controller.start()
    print("listening", controller.port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
