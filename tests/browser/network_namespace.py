"""A test run in a network namespace of its own: the simulator, the test's web server and the
browser reach each other by the loopback and by the addresses of a made-up home network (one
Ethernet pair), never by an interface of the machine. Needs root; the test is skipped otherwise."""

import os
import shutil
import subprocess
import sys
import time

PLUGIN_COMPUTER = "192.168.1.20"  # the simulator's computer, as an app on the tablet reaches it
OTHER_COMPUTER = "192.168.1.30"  # where the pages of another site are served from
INSIDE = "TWXPL_TEST_NETWORK_NAMESPACE"
SKIPPED = 77


def can_make_one():
    return (os.geteuid() == 0 and shutil.which("unshare") and shutil.which("ip") and
            subprocess.run(["unshare", "--net", "true"], capture_output=True).returncode == 0)


def run_inside():
    """Runs this program again in a new network namespace (unshare execs it: the same process,
    as the test runner sees it) and lays out the network there; returns in the new one."""
    if os.environ.get(INSIDE) != str(os.getpid()):
        if not can_make_one():
            print("SKIP: no network namespace can be made here (needs root)")
            sys.exit(SKIPPED)
        os.environ[INSIDE] = str(os.getpid())
        os.execvp("unshare", ["unshare", "--net", "--", sys.executable] + sys.argv)
    for command in ["ip link set lo up", "ip link add eth0 type veth peer name eth0-peer",
                    f"ip addr add {PLUGIN_COMPUTER}/24 dev eth0",
                    f"ip addr add {OTHER_COMPUTER}/24 dev eth0", "ip link set eth0 up",
                    "ip link set eth0-peer up"]:
        subprocess.run(command.split(), check=True)
    # Up with a carrier, as a computer on its network: the plugin names the address then.
    while b"LOWER_UP" not in subprocess.run(["ip", "link", "show", "eth0"], check=True,
                                            capture_output=True).stdout:
        time.sleep(0.05)
