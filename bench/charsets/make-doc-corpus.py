#!/usr/bin/env python3
"""Writes a legacy-encoding corpus of documentation not written for the
charset detection: English text from the Debian changelogs, copyright files
and read-me files installed on this machine (/usr/share/doc), whose only
letters beyond ASCII are the names and loanwords it happens to hold
("Sébastien", "Jörg", "naïve"), and the manual pages installed in other
languages (/usr/share/man/LANG), rendered as plain text. Each text is set
into SRT cues of two lines and encoded with iconv into each encoding its
language is found in; a line the encoding does not hold is left out, as a
person writing in it could not have typed it. Sizes: about 200 bytes and
about 2 KB, cut from a text where a letter beyond ASCII stands, and whole
texts (up to 150 KB, so that the detection's 256 KiB start holds the file
in UTF-8 too). Sizes, true texts and manifest.tsv as make-corpus.py writes
them; the kind is "documentation".

The more packages are installed, the more text there is; install manual
pages in other languages (manpages-de, manpages-fr, manpages-pl, ...) for
more. A language with too little text for a size is left out of that size.

Usage: make-doc-corpus.py OUTPUT_FOLDER"""
import glob
import gzip
import os
import random
import signal
import subprocess
import sys

# (locale or "en", iconv charset, catalogue name)
CORPUS = [
    ("en", "WINDOWS-1252", "WindowsLatin1"),
    ("de", "WINDOWS-1252", "WindowsLatin1"),
    ("fr", "WINDOWS-1252", "WindowsLatin1"),
    ("es", "WINDOWS-1252", "WindowsLatin1"),
    ("it", "WINDOWS-1252", "WindowsLatin1"),
    ("pt", "WINDOWS-1252", "WindowsLatin1"),
    ("nl", "WINDOWS-1252", "WindowsLatin1"),
    ("sv", "WINDOWS-1252", "WindowsLatin1"),
    ("da", "WINDOWS-1252", "WindowsLatin1"),
    ("id", "WINDOWS-1252", "WindowsLatin1"),
    ("pl", "WINDOWS-1250", "WindowsLatin2"),
    ("pl", "ISO-8859-2", "ISOLatin2"),
    ("pl", "IBM852", "DOSLatin2"),
    ("cs", "WINDOWS-1250", "WindowsLatin2"),
    ("cs", "IBM852", "DOSLatin2"),
    ("hu", "WINDOWS-1250", "WindowsLatin2"),
    ("ro", "WINDOWS-1250", "WindowsLatin2"),
    ("sl", "WINDOWS-1250", "WindowsLatin2"),
    ("hr", "WINDOWS-1250", "WindowsLatin2"),
    ("tr", "WINDOWS-1254", "WindowsLatin5"),
    ("ru", "WINDOWS-1251", "WindowsCyrillic"),
    ("ru", "KOI8-R", "KOI8_R"),
    ("uk", "WINDOWS-1251", "WindowsCyrillic"),
    ("bg", "WINDOWS-1251", "WindowsCyrillic"),
    ("sr", "WINDOWS-1251", "WindowsCyrillic"),
    ("ja", "SHIFT_JIS", "ShiftJIS"),
    ("ja", "EUC-JP", "EUC_JP"),
    ("zh_CN", "GB18030", "GB_18030_2000"),
    ("zh_TW", "BIG5", "Big5"),
    ("ko", "EUC-KR", "EUC_KR"),
]

# (label, bytes or None for the whole text, texts at most)
SIZES = [
    ("200 B", 200, 60),
    ("2 KB", 2048, 30),
    ("whole", None, 15),
]
WHOLE_AT_MOST = 150 * 1024
LINE = 42  # characters on a subtitle line at most


def read(path):
    opener = gzip.open if path.endswith(".gz") else open
    try:
        with opener(path, "rb") as f:
            return f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return None


def english_texts():
    """The installed documentation in English that holds a letter beyond
    ASCII: changelogs, copyright and read-me files."""
    paths = sorted(glob.glob("/usr/share/doc/*/changelog.Debian.gz") +
                   glob.glob("/usr/share/doc/*/copyright") +
                   glob.glob("/usr/share/doc/*/README*"))
    for path in paths:
        text = read(path)
        if text and any(c.isalpha() and ord(c) > 127 for c in text):
            yield path, text


def manual_texts(locale):
    """The manual pages installed in the language, as plain text."""
    env = dict(os.environ, MANWIDTH="72", LANG="C.UTF-8", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    for path in sorted(glob.glob("/usr/share/man/%s/man*/*" % locale)):
        # A page troff cannot lay out runs on: it is left out, with every
        # process of its pipeline.
        man = subprocess.Popen(["man", "-l", path], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env, start_new_session=True)
        try:
            out = man.communicate(timeout=60)[0]
        except subprocess.TimeoutExpired:
            os.killpg(man.pid, signal.SIGKILL)
            man.communicate()
            continue
        plain = subprocess.run(["col", "-bx"], input=out, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace")
        # groff's hyphens and minus signs, which no legacy page holds.
        plain = plain.replace("\u2010", "-").replace("\u2212", "-")
        if plain.strip():
            yield path, plain


def held_lines(text, charset):
    """The text's non-empty lines, blanks squeezed, that the charset holds."""
    lines = [" ".join(line.split()) for line in text.splitlines()]
    lines = [line for line in lines if line]
    out = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", charset],
                         input="\n".join(lines).encode("utf-8"), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    back = subprocess.run(["iconv", "-f", charset, "-t", "UTF-8"], input=out,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return [line for line, kept in zip(lines, back.decode("utf-8", "replace").split("\n"))
            if line == kept]


def subtitle_lines(lines):
    """The text's words on subtitle lines of at most LINE characters."""
    out, current = [], ""
    for word in " ".join(lines).split():
        if current and len(current) + 1 + len(word) > LINE:
            out.append(current)
            current = word
        else:
            current = (current + " " + word) if current else word
    if current:
        out.append(current)
    return out


def cues(lines):
    """SRT cues of two lines each."""
    text, start = "", 1
    for number, first in enumerate(range(0, len(lines), 2), 1):
        end = start + 2
        text += "%d\r\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\r\n%s\r\n\r\n" % (
            number, start // 3600, start // 60 % 60, start % 60, end // 3600, end // 60 % 60,
            end % 60, "\r\n".join(lines[first:first + 2]))
        start += 3
    return text


def size_in(text, charset):
    return len(subprocess.run(["iconv", "-f", "UTF-8", "-t", charset],
                              input=text.encode("utf-8"), stdout=subprocess.PIPE,
                              check=True).stdout)


def pieces(lines, target, rng):
    """Subtitles of about `target` bytes (at least), each from a line that
    holds a letter beyond ASCII on; the whole text where target is None."""
    if target is None:
        text = cues(lines)
        while len(text.encode("utf-8")) > WHOLE_AT_MOST and len(lines) > 2:
            lines = lines[:len(lines) * 3 // 4]
            text = cues(lines)
        yield text
        return
    starts = [i for i, line in enumerate(lines) if any(ord(c) > 127 for c in line)]
    rng.shuffle(starts)
    for start in starts[:3]:
        # Enough lines for the size, at a generous guess, then cues until it.
        taken = lines[start:start + max(2, target // 12)]
        for count in range(2, len(taken) + 1, 2):
            text = cues(taken[:count])
            if len(text.encode("utf-8")) >= target:
                yield text
                break


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    manifest = []
    texts = {}
    for locale, charset, catalogue in CORPUS:
        if locale not in texts:
            texts[locale] = list(english_texts() if locale == "en" else manual_texts(locale))
        rng = random.Random(locale + charset)
        for label, target, most in SIZES:
            written = 0
            for path, text in texts[locale]:
                if written >= most:
                    break
                lines = subtitle_lines(held_lines(text, charset))
                if not any(ord(c) > 127 for line in lines for c in line):
                    continue
                for piece in pieces(lines, target, rng):
                    if written >= most:
                        break
                    written += 1
                    name = "%s-%s-doc-%s-%d.srt" % (locale, charset.lower(),
                                                     label.replace(" ", "").lower(), written)
                    with open(os.path.join(out, name), "wb") as f:
                        f.write(subprocess.run(["iconv", "-f", "UTF-8", "-t", charset],
                                               input=piece.encode("utf-8"),
                                               stdout=subprocess.PIPE, check=True).stdout)
                    with open(os.path.join(out, name + ".utf8"), "wb") as f:
                        f.write(piece.encode("utf-8"))
                    manifest.append("\t".join([name, catalogue, name + ".utf8", locale, label,
                                               "documentation"]))
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
