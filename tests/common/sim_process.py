"""twxpl-sim run by a Python test: the plugin copied into a plugin folder of its own, the server
started on a port the system picks (read from the plugin's log), the output kept in a file, the
console fed a line at a time, and the process always ended."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SERVER_WAIT_S = 20


class Failure(Exception):
    pass


class Simulator:
    def __init__(self, sim, plugin, work, arguments=(), prefix=()):
        folder = os.path.join(work, "Tarnwing")
        os.makedirs(os.path.join(folder, "64"))
        self.plugin = os.path.join(folder, "64", os.path.basename(plugin))
        shutil.copy(plugin, self.plugin)
        self.ini = os.path.join(folder, "twxpl.ini")
        self.sim = sim
        self.arguments = list(arguments)
        self.prefix = list(prefix)
        self.output_path = os.path.join(work, "sim.out")
        self.process = None

    def output(self):
        with open(self.output_path, errors="replace") as file:
            return file.read()

    def start(self):
        """twxpl-sim --start --still with the given arguments, once the server listens."""
        with open(self.ini, "w") as file:
            file.write("server_port=0\n")
        self.output_file = open(self.output_path, "w")
        self.process = subprocess.Popen(
            self.prefix + [self.sim, "--plugin", self.plugin, "--start", "--still"] +
            self.arguments,
            stdin=subprocess.PIPE, stdout=self.output_file, stderr=subprocess.STDOUT)
        if self.wait_for("TW: Server started", "TW: Server could not start") != 0:
            raise Failure("the server could not start")
        listening = re.search(r"^TW: Listening on port (\d+)\r?$", self.output(), re.MULTILINE)
        if listening is None:
            raise Failure("no 'TW: Listening on port' line")
        self.port = int(listening.group(1))

    def wait_for(self, *texts, count=1, seconds=SERVER_WAIT_S):
        """The index of the first of the texts that shows in the output `count` times."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            output = self.output()
            for index, text in enumerate(texts):
                if output.count(text) >= count:
                    return index
            if self.process.poll() is not None:
                raise Failure(f"twxpl-sim ended (status {self.process.returncode})")
            time.sleep(0.05)
        raise Failure(f"none of {texts!r} within {seconds} s")

    def command(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("twxpl-sim did not exit within 15 s of SIGTERM")
        if status != 0:
            raise Failure(f"twxpl-sim exited with status {status} after SIGTERM")

    def kill(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output_file.close()


@contextlib.contextmanager
def running_simulator(sim, plugin, arguments=(), work=None, prefix=()):
    """A started Simulator in a folder of its own (in `work` when given), its command after
    `prefix` (a program that execs it); stopped with SIGTERM at the end of the block, killed when
    the block fails, its output shown with the failure."""
    with contextlib.ExitStack() as stack:
        folder = work or stack.enter_context(tempfile.TemporaryDirectory())
        simulator = Simulator(sim, plugin, folder, arguments, prefix)
        try:
            simulator.start()
            yield simulator
            simulator.stop()
        except Failure:
            print("--- twxpl-sim output\n" + simulator.output()[-8000:], file=sys.stderr)
            raise
        finally:
            simulator.kill()


def run_test(main):
    """Runs main with the command line's arguments: a Failure ends the program with status 1."""
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
