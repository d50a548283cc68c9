#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# garble is compiled for its machine's baseline, the processor that Debian
# 12's compiler for the machine compiles for by default. Where objects mark
# their processor (32-bit ARM's build attributes, the ISA of MIPS's ELF
# header, RISC-V's extensions), each of garble's own objects has the marks
# of an object that Debian's compiler makes at its defaults; the linked
# garble would not tell, as its marks come from the C library's start
# files. Where zig compiles, each of garble's compile commands names the
# row's processor, and an object of zig's own default processor, where
# its marks are not the baseline's (32-bit ARM), must be told apart.
# usage: baseline_test.sh NAME=VALUE...
#   work=FOLDER            the test's own, made anew
#   reference=COMPILER     Debian's C compiler for the machine
#   object=FILE            one of garble's own objects, each so given
#   zig_cpu=CPU            where zig compiles: the processor it is given,
#   compiler=PROGRAM       the build's C++ compiler (zig's),
#   target=TARGET          its target,
#   ninja=PROGRAM          and the build's ninja,
#   build=FOLDER           in the build's folder
#   qemu_cpu=CPU           where qemu runs the suite, the processor it is
#                          to run it as (QEMU_CPU)
set -eu
test_name="baseline"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
work='' reference='' objects='' zig_cpu='' compiler='' target='' ninja='' build='' qemu_cpu=''
for setting; do
    value=${setting#*=}
    case $setting in
    work=*) work=$value ;;
    reference=*) reference=$value ;;
    object=*) objects="$objects $value" ;;
    zig_cpu=*) zig_cpu=$value ;;
    compiler=*) compiler=$value ;;
    target=*) target=$value ;;
    ninja=*) ninja=$value ;;
    build=*) build=$value ;;
    qemu_cpu=*) qemu_cpu=$value ;;
    *) fail "no setting is named ${setting%%=*}" ;;
    esac
done
for value in "$work" "$reference" "$objects"; do
    [ -n "$value" ] || fail "a setting is missing: usage: $0 NAME=VALUE... (above)"
done
if [ -n "$zig_cpu" ]; then
    for value in "$compiler" "$target" "$ninja" "$build"; do
        [ -n "$value" ] || fail "zig_cpu is given without compiler, target, ninja and build"
    done
fi
rm -rf "$work"
mkdir -p "$work"
[ "${QEMU_CPU:-}" = "$qemu_cpu" ] ||
    fail "the suite runs with QEMU_CPU=\"${QEMU_CPU:-}\", where the build says \"$qemu_cpu\""

# The marks of the processor in an object, one a line; none for a machine
# whose objects carry none (x86, POWER, IBM Z, AArch64), and a failure where
# one that carries them shows none.
marks() {
    LC_ALL=C readelf -h -A "$1" >"$work/readelf" || fail "readelf cannot read $1"
    machine=$(sed -n 's/^ *Machine: *//p' "$work/readelf")
    read_marks "$machine" >"$work/marks"
    case $machine in
    ARM) grep -q '^Tag_CPU_arch: ' "$work/marks" || fail "no Tag_CPU_arch was read from $1" ;;
    MIPS* | RISC-V) [ -s "$work/marks" ] || fail "no marks of the processor were read from $1" ;;
    esac
    cat "$work/marks"
}
read_marks() {
    case $1 in
    ARM)
        sed -n 's/^ *\(Tag_\(CPU_arch\|CPU_arch_profile\|ARM_ISA_use\|THUMB_ISA_use\|FP_arch\|Advanced_SIMD_arch\|ABI_VFP_args\): .*\)/\1/p' \
            "$work/readelf"
        ;;
    MIPS*) sed -n 's/^ *Flags: *//p' "$work/readelf" | tr ',' '\n' | sed -n 's/^ *\(mips.*\)/\1/p' ;;
    RISC-V)
        # The one-letter extensions (rv64imafdc), not their versions, which
        # each compiler writes as it knows them.
        sed -n 's/^ *Tag_RISCV_arch: "rv[0-9]*\(.*\)"/\1/p' "$work/readelf" | tr '_' '\n' |
            sed -n 's/^\([a-z]\)[0-9]*p[0-9]*$/\1/p' | tr -d '\n'
        ;;
    esac
}

echo 'int probe(int a, int b) { return a * b + (a >> 3); }' >"$work/probe.c"
"$reference" -O2 -c "$work/probe.c" -o "$work/baseline.o" || fail "$reference cannot compile a probe"
baseline=$(marks "$work/baseline.o")
if [ -n "$baseline" ]; then
    echo "baseline: Debian's compiler marks its objects:"
    echo "$baseline"
fi

# Compares an object's marks with the baseline's, saying how they differ.
is_baseline() {
    [ "$(marks "$1")" = "$baseline" ] && return 0
    echo "baseline: $1 is marked:"
    marks "$1"
    return 1
}

# The commands of a file that do not name the row's processor.
not_of_the_processor() { grep -v -- " -mcpu=$zig_cpu " "$1"; }
if [ -n "$zig_cpu" ]; then
    # What zig is told, for each of garble's own sources; a command that
    # names another processor must be seen.
    "$ninja" -C "$build" -t commands garble | grep -E -- ' -c [^ ]*/src/[^ ]*[.]cpp' >"$work/commands" ||
        fail "ninja lists no command that compiles garble's sources"
    sed "s/ -mcpu=[^ ]* / -mcpu=no-such-processor /" "$work/commands" >"$work/other_commands"
    not_of_the_processor "$work/other_commands" >/dev/null ||
        fail "commands that name another processor than $zig_cpu were taken for its"
    if not_of_the_processor "$work/commands"; then
        fail "zig is not told the processor $zig_cpu in the commands above"
    fi
    # zig's own default processor, where it marks its objects otherwise,
    # must be told apart from the baseline.
    echo 'int probe(int a, int b) { return a * b + (a >> 3); }' >"$work/probe.cpp"
    "$compiler" --target="$target" -O2 -c "$work/probe.cpp" -o "$work/zig_default.o" ||
        fail "$compiler cannot compile a probe for $target"
    if [ "$(marks "$work/zig_default.o")" != "$baseline" ]; then
        is_baseline "$work/zig_default.o" && fail "an object of zig's default processor was taken for the baseline"
        echo "baseline: zig's default processor is not the baseline, and is told apart (above)"
    fi
fi

# shellcheck disable=SC2086 # the objects' paths, split
for object in $objects; do
    is_baseline "$object" || fail "$object is not compiled for the baseline of Debian's compiler"
done
if [ -n "$baseline" ]; then
    echo "baseline: garble's objects are marked as Debian's compiler marks its own"
else
    echo "baseline: this machine's objects carry no marks of their processor"
fi
