"""Resident memory of a running process, from /proc (shared by the app benchmarks)."""


def resident_mib(pid, field="VmRSS"):
    """VmRSS (now) or VmHWM (the most it has held) in MiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f"no {field} for process {pid}")
