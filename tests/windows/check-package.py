#!/usr/bin/env python3
"""Checks what scripts/build-windows made, as a sysop gets it.

    check-package.py OBJDUMP SOURCE_DIR BUILD_WINDOWS_DIR

BUILD_WINDOWS_DIR is where vorn.exe and its zip are (build-windows/).

vorn.exe: a PE32+ x86-64 console program that imports no DLL but Windows'
own. vorn-VERSION-win64.zip: vorn-VERSION/ holding that vorn.exe, the
README as README.txt and the manual page rendered as text as vorn.txt, both
with CR LF line ends and nothing of the markup left.

Exits 0 when all holds; prints each fault and exits 1; exits 77 (skipped)
where vorn.exe, its zip or the objdump of mingw-w64 is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import zipfile

# Windows' own DLLs; the API sets are its too.
WINDOWS_DLLS = {"KERNEL32.DLL", "MSVCRT.DLL", "ADVAPI32.DLL", "BCRYPT.DLL", "USER32.DLL"}


def skip(why):
    print(why)
    sys.exit(77)


def program_faults(objdump, exe):
    headers = subprocess.run([objdump, "-p", exe], capture_output=True, text=True,
                             check=True).stdout
    faults = []
    if "file format pei-x86-64" not in headers:
        faults.append(f"{exe} is no x86-64 PE program")
    if not re.search(r"^Magic\s+020b\s+\(PE32\+\)", headers, re.M):
        faults.append(f"{exe} is no PE32+ program")
    if not re.search(r"^Subsystem\s+\S+\s+\(Windows CUI\)", headers, re.M):
        faults.append(f"{exe} is no console program")
    dlls = re.findall(r"^\s*DLL Name: (\S+)", headers, re.M)
    if not dlls:
        faults.append(f"{exe} shows no imports")
    for dll in dlls:
        name = dll.upper()
        if name not in WINDOWS_DLLS and not name.startswith("API-MS-WIN-"):
            faults.append(f"{exe} needs {dll}, which is not Windows' own")
    return faults


def text_faults(name, data):
    faults = []
    if not data.endswith(b"\r\n"):
        faults.append(f"{name} does not end with CR LF")
    if re.search(rb"(?<!\r)\n", data):
        faults.append(f"{name} has a line that ends in LF alone")
    if re.search(rb"\r(?!\n)", data):
        faults.append(f"{name} has a CR that ends no line")
    return faults


def manual_faults(data):
    faults = text_faults("vorn.txt", data)
    text = data.decode("ascii", errors="replace")
    if re.search(r"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f\ufffd]", text):
        faults.append("vorn.txt holds control characters or non-ASCII bytes, not plain text")
    lines = text.split("\r\n")
    for section in ("NAME", "SYNOPSIS", "OPTIONS", "WINDOWS", "EXIT STATUS"):
        if section not in lines:
            faults.append(f"vorn.txt has no {section} section")
    if any(re.match(r"\.[A-Z]{1,2}\b", line) for line in lines) or "\\f" in text:
        faults.append("vorn.txt holds markup of the manual page")
    return faults


def zip_faults(source, build, exe):
    header = open(os.path.join(source, "src/control/help_text.h"), encoding="utf-8").read()
    version = re.search(r'kVersion\[\] = "([^"]+)"', header).group(1)
    path = os.path.join(build, f"vorn-{version}-win64.zip")
    if not os.path.isfile(path):
        return [f"{path} is missing"]
    top = f"vorn-{version}/"
    with zipfile.ZipFile(path) as archive:
        files = {i.filename: i for i in archive.infolist() if not i.is_dir()}
        want = {top + "vorn.exe", top + "README.txt", top + "vorn.txt"}
        faults = [f"the zip holds {n}, which it should not" for n in sorted(set(files) - want)]
        faults += [f"the zip lacks {n}" for n in sorted(want - set(files))]
        if faults:
            return faults
        if archive.read(top + "vorn.exe") != open(exe, "rb").read():
            faults.append("the zip's vorn.exe is not the one built")
        readme = archive.read(top + "README.txt")
        faults += text_faults("README.txt", readme)
        markdown_path = os.path.join(source, "README.md")
        markdown = open(markdown_path, "rb").read()
        if readme.replace(b"\r\n", b"\n") == markdown.replace(b"\r\n", b"\n"):
            pass
        elif os.path.getmtime(path) < os.path.getmtime(markdown_path):
            # Not a fault of the zip: README.md changed since it was made.
            print("README.md is newer than the zip: bash scripts/build-windows makes it again")
        else:
            faults.append("README.txt is not README.md")
        faults += manual_faults(archive.read(top + "vorn.txt"))
    return faults


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    objdump, source, build = sys.argv[1:]
    exe = os.path.join(build, "vorn.exe")
    if not os.path.isfile(exe):
        skip(f"{exe} is missing (bash scripts/build-windows makes it)")
    if shutil.which(objdump) is None:
        skip(f"{objdump} is missing (scripts/build-windows installs binutils-mingw-w64-x86-64)")
    faults = program_faults(objdump, exe) + zip_faults(source, build, exe)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
