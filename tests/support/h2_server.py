"""HTTP/2 test server over TLS on a free loopback port, which it prints on
stdout. Offers only "h2" by ALPN. Answers every request with 200 and a JSON
body holding what arrived: the header fields in the order received
("headers", a list of [name, value]) and the body ("body", as text).

Args: cert key.
"""
import json
import socket
import ssl
import sys
import threading

import h2.config
import h2.connection
import h2.events

import lifeline


def answer(conn, stream_id, fields, body):
    payload = json.dumps({"headers": fields, "body": body.decode("utf-8", "replace")}).encode()
    conn.send_headers(stream_id, [(":status", "200"), ("content-type", "application/json"),
                                  ("content-length", str(len(payload)))])
    conn.send_data(stream_id, payload, end_stream=True)


def serve(sock):
    # Records what arrives as it arrives: no field is refused or changed.
    config = h2.config.H2Configuration(client_side=False, header_encoding="utf-8",
                                       validate_inbound_headers=False, normalize_inbound_headers=False)
    conn = h2.connection.H2Connection(config=config)
    conn.initiate_connection()
    sock.sendall(conn.data_to_send())
    fields, bodies = {}, {}
    while True:
        data = sock.recv(65536)
        if not data:
            return
        for event in conn.receive_data(data):
            if isinstance(event, h2.events.RequestReceived):
                fields[event.stream_id] = [[n, v] for n, v in event.headers]
                bodies[event.stream_id] = b""
            elif isinstance(event, h2.events.DataReceived):
                bodies[event.stream_id] += event.data
                conn.acknowledge_received_data(event.flow_controlled_length, event.stream_id)
            if getattr(event, "stream_ended", None) is not None or isinstance(event, h2.events.StreamEnded):
                sid = event.stream_id
                if sid in fields:
                    answer(conn, sid, fields.pop(sid), bodies.pop(sid))
        sock.sendall(conn.data_to_send())


def handle(raw, context):
    try:
        with context.wrap_socket(raw, server_side=True) as sock:
            serve(sock)
    except Exception:  # a connection the test broke off, or bytes h2 cannot take
        pass


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
context.set_alpn_protocols(["h2"])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
print(listener.getsockname()[1], flush=True)
lifeline.hold()
while True:
    client, _ = listener.accept()
    threading.Thread(target=handle, args=(client, context), daemon=True).start()
