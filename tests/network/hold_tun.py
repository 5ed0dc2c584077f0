#!/usr/bin/env python3
"""Holds a tun device open as a VPN client does, so that it has a carrier once it is up.

usage: hold_tun.py NAME  (makes the device NAME in the caller's network namespace; runs until
killed, and the device goes with it)
"""
import fcntl
import os
import signal
import struct
import sys

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000

device = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(device, TUNSETIFF, struct.pack("16sH", sys.argv[1].encode(), IFF_TUN | IFF_NO_PI))
while True:
    signal.pause()
