#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into the directory given.

Each seed is one input in the target's layout: one byte with the length of
the command tail, two bytes (least significant first) with the length of the
replies, one byte with the number of host faults (plus five times the
command interpreter: 0 the built-in one, else a stand-in), three bytes per
fault, the
tail, the replies, then the bytes of the sound file, which the target stores
as in.wav. The seeds are small sound files of every kind the program reads
(WAV, VOC with time constants in each band, SND, headerless data, files cut
short, headers cut at every field behind their tag) under typical command
tails and replies, names through the folder's directory and link, and host
faults at each stage of a conversion.
"""
import os
import struct
import sys

# The name under which the target stores the sound file of an input.
INPUT_NAME = "in.wav"


def ramp(count):
    return bytes((0x80 + i * 7) & 0xFF for i in range(count))


def wav(rate, samples):
    data = ramp(samples)
    return (b"RIFF" + struct.pack("<I", 36 + samples) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, rate, rate, 1, 8) +
            b"data" + struct.pack("<I", samples) + data)


def voc(time_constant, samples):
    block_length = samples + 2
    return (b"Creative Voice File\x1a" + struct.pack("<HHH", 26, 0x010A, 0x1129) +
            bytes([1]) + block_length.to_bytes(3, "little") +
            bytes([time_constant, 0]) + ramp(samples) + b"\x00")


def snd(rate, samples):
    header = (b"SOUND\x1a" + struct.pack("<HIIIHHHH", 0, samples, 0, samples,
                                          rate, 0, 10, 4) + b"Test sound  ")
    return header.ljust(128, b"\x00") + ramp(samples)


def raw(samples):
    return ramp(samples)


# The host calls and errors in the order of the target's tables
# (fuzz/host_faults.h and .cc); "short" is the transfer that moves less.
CALLS = ["open", "close", "pread", "pwrite", "read", "write", "copyFileRange",
         "unlink", "stat", "fstat", "readDirectory", "currentDirectory"]
ERRORS = ["ENOENT", "ENOTDIR", "EACCES", "EPERM", "EISDIR", "ETXTBSY", "EAGAIN",
          "ENOSPC", "EDQUOT", "EROFS", "EIO", "ENXIO", "ENODEV", "ENOMEDIUM",
          "EMEDIUMTYPE", "EINTR", "EXDEV", "ENOSYS", "EINVAL", "EBADF", "EOPNOTSUPP",
          "EMFILE", "ENAMETOOLONG", "ELOOP", "EFBIG", "EBUSY", "ESTALE", "ENOMEM",
          "short"]


def fault(call, occurrence, error, persistent=False):
    """The call's occurrence-th call (from 0) fails with the error; every
    call from then on when persistent."""
    return bytes([CALLS.index(call) | (0x80 if persistent else 0), occurrence,
                  ERRORS.index(error)])


# The command interpreters of byte 3 beyond the faults' count: 0 the
# built-in one, then the stand-ins for a program that COMSPEC names
# (fuzz/stand_in_program.h), in their order there.
STAND_INS = ["nothing", "nothing_failing", "empty", "copies", "half", "copies_more", "killed",
             "not_started"]


def seed(tail, replies, file_bytes, faults=(), interpreter=0):
    tail = tail.encode("latin-1")
    replies = replies.encode("latin-1")
    assert len(tail) < 256 and len(replies) < 65536 and len(faults) <= 4
    return (bytes([len(tail)]) + struct.pack("<H", len(replies)) +
            bytes([interpreter * 5 + len(faults)]) + b"".join(faults) + tail + replies +
            file_bytes)


def faulty(tail, replies, file_bytes, *faults):
    return seed(tail, replies, file_bytes, faults)


SEEDS = {
    # Everything on the command line, each source kind to each target.
    "wav_to_voc": seed("IN.WAV OUT.VOC V", "", wav(11025, 64)),
    "wav_to_snd": seed("in.wav out.snd s", "Bell sound\n", wav(22050, 64)),
    "wav_to_wav": seed("IN.WAV OUT.WAV W", "", wav(8000, 40)),
    "voc_band_low": seed("IN.WAV OUT.WAV W", "", voc(150, 48)),
    "voc_band_mid": seed("IN.WAV OUT.SND S", "A voc file\n", voc(210, 48)),
    "voc_band_high": seed("IN.WAV OUT.WAV W", "", voc(60, 48)),
    "voc_out_of_band": seed("IN.WAV OUT.WAV W", "", voc(100, 48)),
    "snd_to_wav": seed("IN.WAV OUT.WAV W", "", snd(11025, 64)),
    "snd_to_voc": seed("IN.WAV OUT.VOC V", "", snd(44100, 64)),
    "raw_args": seed("IN.WAV OUT.WAV W 11025 100", "", raw(100)),
    "raw_to_snd": seed("IN.WAV OUT.SND S 11025 400", "Raw data\n", raw(400)),
    "raw_hex_speed": seed("IN.WAV OUT.VOC V &HAC44 100", "", raw(100)),
    # An existing output replaced; a dead run's hidden copy beside it goes.
    "old_output_replaced": seed("IN.WAV OLD.VOC V", "", wav(11025, 64)),
    # Searches that see none of the long names the folder holds: the hint
    # names them.
    "long_names_unseen": seed("GUITAR*.WAV OUT.VOC V", "", wav(11025, 32)),
    "long_name_typed": seed("guitar_take1.wav OUT.VOC V", "", wav(11025, 32)),
    # Headerless data with the questions answered, some out of range first.
    "raw_asked": seed("IN.WAV OUT.VOC V", "11025\n100\n", raw(100)),
    "raw_redo": seed("IN.WAV OUT.SND S", "abc\n100\n22050\n-5\n300\nRaw data\n", raw(300)),
    # Everything asked at the prompts.
    "all_prompts": seed("", "in.wav\nout.voc\nv\n", wav(11025, 32)),
    "bad_letter_then_good": seed("IN.WAV OUT.VOC", "x\nW\n", wav(11025, 32)),
    # The format letter refused until the last reply line the target gives.
    "good_letter_last": seed("IN.WAV OUT.VOC", "x\n" * 23 + "v\n", wav(11025, 32)),
    # Wildcards and derived output names.
    "wildcards": seed("*.WAV *.VOC V", "", wav(11025, 32)),
    "wildcard_question": seed("I?.* OUT.* S", "Desc\n", snd(8000, 32)),
    # Failures: a missing file, a bad output name, in place, usage.
    "missing_file": seed("NONE.WAV OUT.VOC V", "", wav(11025, 16)),
    "bad_output": seed("IN.WAV OUT?.VOC V", "", wav(11025, 16)),
    "in_place": seed("IN.WAV IN.WAV V", "", wav(11025, 16)),
    "usage": seed("/?", "", b""),
    "two_arguments": seed("IN.WAV\x00OUT.VOC\x00V", "", wav(11025, 16)),
    # Files cut short: inside the first record, behind a tag, empty.
    "short_wav": seed("IN.WAV OUT.VOC V", "", wav(11025, 0)[:10]),
    "short_voc": seed("IN.WAV OUT.WAV W", "", voc(150, 0)[:20]),
    "tag_only": seed("IN.WAV OUT.SND S", "x\n", b"SOUN"),
    # Headers that say what a header written cannot carry: refused.
    "stereo_wav": seed("IN.WAV OUT.VOC V", "", wav(11025, 32)[:22] + b"\x02" + wav(11025, 32)[23:]),
    "packed_voc": seed("IN.WAV OUT.WAV W", "", voc(150, 32)[:31] + b"\x01" + voc(150, 32)[32:]),
    "wav_16mib_to_voc": seed("IN.WAV OUT.VOC V", "", wav(11025, 32)[:7] + b"\x01" + wav(11025, 32)[8:]),
    "empty_file": seed("IN.WAV OUT.WAV W", "8000\n10\n", b""),
    # Names through the folder's directory and its link, and names that
    # lead out of the folder (which the target refuses).
    "through_sub": seed("SUB\\..\\IN.WAV OUT.VOC V", "", wav(11025, 32)),
    "into_sub": seed("IN.WAV SUB\\OUT.VOC V", "", wav(11025, 32)),
    "directory_target": seed("IN.WAV SUB V", "", wav(11025, 32)),
    "dot_target": seed("IN.WAV . V", "", wav(11025, 32)),
    "link_target": seed("IN.WAV LINK.VOC V", "", wav(11025, 32)),
    "link_source": seed("LINK.VOC OUT.SND S", "From a link\n", wav(11025, 32)),
    "parent_source": seed("..\\IN.WAV OUT.VOC V", "", wav(11025, 32)),
    "absolute_target": seed("IN.WAV C:\\TMP\\OUT.VOC V", "", wav(11025, 32)),
    "forward_slashes": seed("./in.wav sub/out.voc v", "", wav(11025, 32)),
    # Host faults at each stage: the lookup, the copy (in the kernel and
    # through the buffer), its close, the header reads and writes, the
    # removal of an unfinished copy.
    "fault_stat": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32), fault("stat", 0, "EIO")),
    "fault_listing": faulty("in.wav out.voc v", "", wav(11025, 32),
                            fault("readDirectory", 0, "EACCES", True)),
    "fault_no_directory": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                 fault("currentDirectory", 0, "EIO", True)),
    "fault_open_source": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                fault("open", 0, "EACCES")),
    "fault_create_target": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                  fault("open", 1, "EROFS")),
    "fault_directory_full": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                   fault("open", 1, "ENOSPC")),
    "fault_kernel_copy": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                fault("copyFileRange", 0, "EXDEV")),
    "fault_kernel_copy_interrupted": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                            fault("copyFileRange", 0, "EINTR")),
    "fault_kernel_copy_full": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                     fault("copyFileRange", 0, "short"),
                                     fault("copyFileRange", 1, "ENOSPC")),
    "fault_buffer_write": faulty("IN.WAV OUT.SND S", "Desc\n", wav(11025, 32),
                                 fault("copyFileRange", 0, "ENOSYS"),
                                 fault("write", 0, "short")),
    "fault_buffer_read": faulty("IN.WAV OUT.WAV W", "", snd(8000, 32),
                                fault("copyFileRange", 0, "EOPNOTSUPP"),
                                fault("read", 0, "EIO")),
    "fault_close_copy": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                               fault("close", 1, "EIO")),
    "fault_header_read": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                fault("pread", 1, "EIO")),
    "fault_header_write_first": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                                       fault("pwrite", 0, "ENOSPC")),
    "fault_header_write_later": faulty("IN.WAV OUT.SND S", "Desc\n", wav(11025, 64),
                                       fault("pwrite", 2, "EIO")),
    "fault_header_write_short": faulty("IN.WAV OUT.WAV W", "", voc(150, 48),
                                       fault("pwrite", 1, "short", True)),
    "fault_headerless_write": faulty("IN.WAV OUT.SND S 11025 400", "Raw\n", raw(400),
                                     fault("pwrite", 0, "EDQUOT", True)),
    "fault_removal": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32),
                            fault("pwrite", 0, "ENOSPC"), fault("unlink", 0, "EBUSY")),
    "fault_fstat": faulty("IN.WAV OUT.VOC V", "", wav(11025, 32), fault("fstat", 0, "EIO")),
}

# Headers cut short a few bytes behind their tag, every 4 bytes from 4 to
# 40: each field of each header is the last one read in one of them. The
# tag, then the command that converts the file to another format.
TRUNCATED = {
    "wav": (b"RIFF", wav(11025, 64), "IN.WAV OUT.VOC V"),
    "voc": (b"Creative Voice File\x1a", voc(150, 64), "IN.WAV OUT.SND S"),
    "snd": (b"SOUND\x1a", snd(11025, 64), "IN.WAV OUT.WAV W"),
}
# Each stand-in onto a new name and onto the old output.
for number, name in enumerate(STAND_INS, start=1):
    SEEDS[f"program_{name}_new"] = seed("IN.WAV OUT.VOC V", "", wav(11025, 64),
                                        interpreter=number)
    SEEDS[f"program_{name}_old"] = seed("in.wav old.voc V", "", wav(11025, 64),
                                        interpreter=number)
SEEDS["program_question"] = seed("in.wav old.voc V", "", raw(100), interpreter=4)

for kind, (tag, whole, tail) in TRUNCATED.items():
    assert whole.startswith(tag)
    for after in range(4, 41, 4):
        SEEDS[f"truncated_{kind}_{after}"] = seed(tail, "Cut\n", whole[:len(tag) + after])


def write_seeds(seeds, usage):
    """Writes each seed of `seeds` (name: bytes) into the directory that the
    command line names, which is made if need be."""
    if len(sys.argv) != 2:
        sys.exit(usage)
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    write_seeds(SEEDS, "usage: make_corpus.py DIRECTORY")
