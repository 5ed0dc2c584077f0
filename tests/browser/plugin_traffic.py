"""What passed between the browsers and the plugin, read off the wire: a packet socket on every
interface of the test's network namespace (root there), so that the plugin sees the browsers'
requests untouched and the test still learns each request as sent and the reply it got, also
where no page could read the reply. IPv4 and TCP to or from the plugin's port only."""

import socket
import struct
import threading

ETH_P_ALL = 0x0003
ETH_P_IP = 0x0800
PACKET_OUTGOING = 4  # the loopback's own copy of each packet; its incoming twin is kept
TCP = 6
SYN = 0x02
SO_RCVBUFFORCE = 33  # Linux's; Python does not name it
RECEIVE_BUFFER = 16 << 20  # a page's burst of requests must not overflow it


class Exchange:
    """One request as the plugin received it and its reply; reply fields None when none came."""

    def __init__(self, client, request, reply):
        self.client = client
        head, _, _ = request.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ")
        self.method = parts[0]
        self.target = parts[1] if len(parts) > 1 else ""
        self.headers = header_fields(lines[1:])
        self.status = None
        self.reply_headers = {}
        self.body = None
        if reply is not None:
            reply_head, _, body = reply.partition(b"\r\n\r\n")
            reply_lines = reply_head.decode("latin-1").split("\r\n")
            status = reply_lines[0].split(" ")
            self.status = int(status[1]) if len(status) > 1 and status[1].isdigit() else None
            self.reply_headers = header_fields(reply_lines[1:])
            self.body = body.decode("utf-8", errors="replace")

    def header(self, name):
        return self.headers.get(name.lower())


def header_fields(lines):
    fields = {}
    for line in lines:
        name, separator, value = line.partition(":")
        if separator:
            fields[name.strip().lower()] = value.strip()
    return fields


def messages(data):
    """The HTTP messages in one direction of a connection, each with its body (Content-Length);
    a last one that never ended is kept as it came."""
    found = []
    while data:
        head, separator, rest = data.partition(b"\r\n\r\n")
        if not separator:
            found.append(data)
            break
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length" and value.strip().isdigit():
                length = int(value.strip())
        end = len(head) + len(separator) + length
        found.append(data[:end])
        data = data[end:]
    return found


class Direction:
    """The bytes of one direction of a connection, put in order by their sequence numbers."""

    def __init__(self):
        self.start = None  # the sequence number of the SYN
        self.segments = {}

    def add(self, sequence, flags, payload):
        if flags & SYN:
            self.start = sequence
        elif payload:
            self.segments[sequence] = payload

    def data(self):
        if not self.segments:
            return b""
        start = self.start if self.start is not None else min(self.segments) - 1
        joined = bytearray()
        for sequence in sorted(self.segments, key=lambda s: (s - start) % (1 << 32)):
            offset = (sequence - start - 1) % (1 << 32)
            if offset >= len(joined):  # a retransmitted segment adds nothing
                joined += b"\0" * (offset - len(joined)) + self.segments[sequence]
        return bytes(joined)


class PluginTraffic:
    """Captures from its creation to close(); exchanges() may be asked at any time."""

    def __init__(self, port):
        self.port = port
        self._connections = []  # each (client address, to the plugin, from it), in order
        self._open = {}  # (client address, client port) -> its latest connection
        self._lock = threading.Lock()
        self._socket = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ALL))
        self._socket.setsockopt(socket.SOL_SOCKET, SO_RCVBUFFORCE, RECEIVE_BUFFER)
        self._socket.settimeout(0.1)
        self._stopping = False
        self._thread = threading.Thread(target=self._capture, daemon=True)
        self._thread.start()

    def _capture(self):
        while not self._stopping:
            try:
                frame, address = self._socket.recvfrom(1 << 18)
            except socket.timeout:
                continue
            if address[2] != PACKET_OUTGOING and address[1] == ETH_P_IP:
                self._take(frame[14:] if address[3] in (1, 772) else frame)

    def _take(self, packet):
        if len(packet) < 20 or packet[0] >> 4 != 4 or packet[9] != TCP:
            return
        ip_length = (packet[0] & 0x0F) * 4
        total = struct.unpack("!H", packet[2:4])[0]
        source, destination = socket.inet_ntoa(packet[12:16]), socket.inet_ntoa(packet[16:20])
        tcp = packet[ip_length:total]
        source_port, destination_port, sequence = struct.unpack("!HHI", tcp[:8])
        flags = tcp[13]
        payload = tcp[(tcp[12] >> 4) * 4:]
        if destination_port == self.port:
            key, direction = (source, source_port), 0
        elif source_port == self.port:
            key, direction = (destination, destination_port), 1
        else:
            return
        with self._lock:
            connection = self._open.get(key)
            if connection is None or (direction == 0 and flags & SYN and connection[1].segments):
                connection = (key[0], Direction(), Direction())  # the port may be used again
                self._open[key] = connection
                self._connections.append(connection)
            connection[1 + direction].add(sequence, flags, payload)

    def exchanges(self):
        """Every request seen so far, in the order of the connections, with its reply."""
        with self._lock:
            streams = [(client, sent.data(), received.data())
                       for client, sent, received in self._connections]
        found = []
        for client, sent, received in streams:
            replies = messages(received)
            for index, request in enumerate(messages(sent)):
                found.append(Exchange(client, request,
                                      replies[index] if index < len(replies) else None))
        return found

    def close(self):
        self._stopping = True
        self._thread.join()
        self._socket.close()
