# SPDX-License-Identifier: BSD-2-Clause
# IBM Z, big-endian, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GARBLE_GNU_TRIPLET s390x-linux-gnu)
set(GARBLE_MUSL_TRIPLET s390x-linux-musl)
set(GARBLE_TARGET_QEMU "s390x")
set(GARBLE_DEBIAN_LACKS "")
# Debian 12 builds for z196 (arch9); zig would take z13, with the vector
# facility, which a z196 lacks.
set(GARBLE_ZIG_CPU z196)
# qemu-user refuses a z196 whole: it cannot emulate some of its facilities
# (decimal and hexadecimal floating point, some of CPACF's functions, a few
# of the system's), which no compiler takes for such code as garble's. So
# the suite runs under the z196 with those left out, which still lacks
# every facility that came after it.
string(CONCAT GARBLE_QEMU_CPU
    "z196-base,klmd-sha-1=off,kimd-sha-1=off,km-tdea-192=off,km-tdea-128=off"
    ",km-dea=off,kmc-tdea-192=off,kmc-tdea-128=off,kmc-dea=off"
    ",kmac-tdea-192=off,kmac-tdea-128=off,kmac-dea=off,dateh2=off"
    ",cmpsceh=off,pfpo=off,dfphp=off,dfp=off,emon=off,parseh=off,hfpue=off"
    ",hfpm=off,nonqks=off,csske=off,asnlxr=off,tods=off")
