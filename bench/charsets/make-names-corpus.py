#!/usr/bin/env python3
"""Writes a corpus of English subtitles whose only letters beyond ASCII are one
to three names, for the charset detection: English lines (the English message
ids of the catalogues installed on this machine, /usr/share/locale) with names
of one language (translators' names and capitalised words beyond ASCII of that
language's catalogues) in one page. Class "local": the names of a language of
another Latin page in its own page (Turkish in windows-1254, Lithuanian,
Latvian and Estonian in windows-1257, the Central European languages in
windows-1250), as a local group's English subtitles hold them. Class
"western": names of the Western languages in windows-1252. Class "mirror":
names of other languages that windows-1252 holds whole (Estonian, Albanian,
Turkish, Romanian, Hungarian, Latvian, Lithuanian, Welsh, Luxembourgish,
Basque, Galician, Afrikaans) in windows-1252, the files a rule for the first
class could misread. Twelve files of 4, 12 and 40 cues per language; true
texts and manifest.tsv as make-corpus.py writes them, with the names drawn in
names.txt. The more catalogues are installed, the more names there are.

Usage: make-names-corpus.py OUTPUT_FOLDER local|western|mirror"""
import glob, os, random, re, struct, sys

LOCAL = [("tr", "WINDOWS-1254", "WindowsLatin5"),
         ("lt", "WINDOWS-1257", "WindowsBalticRim"), ("lv", "WINDOWS-1257", "WindowsBalticRim"),
         ("et", "WINDOWS-1257", "WindowsBalticRim"),
         ("cs", "WINDOWS-1250", "WindowsLatin2"), ("pl", "WINDOWS-1250", "WindowsLatin2"),
         ("hu", "WINDOWS-1250", "WindowsLatin2"), ("hr", "WINDOWS-1250", "WindowsLatin2"),
         ("ro", "WINDOWS-1250", "WindowsLatin2"), ("sk", "WINDOWS-1250", "WindowsLatin2"),
         ("sl", "WINDOWS-1250", "WindowsLatin2")]
WESTERN = [(l, "WINDOWS-1252", "WindowsLatin1") for l in
           ["de", "fr", "es", "pt", "it", "nl", "sv", "da", "nb", "fi", "is", "fo", "ca", "ga"]]
MIRROR = [(l, "WINDOWS-1252", "WindowsLatin1") for l in
          ["et", "sq", "tr", "ro", "hu", "lv", "lt", "cy", "lb", "eu", "gl", "af"]]
CLASSES = {"local": LOCAL, "western": WESTERN, "mirror": MIRROR}
SIZES = [("4 cues", 4), ("12 cues", 12), ("40 cues", 40)]
PER = 12  # files per language and size

def mo(path):
    data = open(path, "rb").read()
    if len(data) < 20: return []
    for order in "<>":
        magic, _, count, ids, strs = struct.unpack(order + "5I", data[:20])
        if magic == 0x950412DE: break
    else: return []
    out = []
    for i in range(count):
        try:
            l1, o1 = struct.unpack(order + "2I", data[ids + 8*i:ids + 8*i + 8])
            l2, o2 = struct.unpack(order + "2I", data[strs + 8*i:strs + 8*i + 8])
            out.append((data[o1:o1+l1].split(b"\0")[0].decode("utf-8"),
                        data[o2:o2+l2].split(b"\0")[0].decode("utf-8")))
        except (UnicodeDecodeError, struct.error):
            pass
    return out

def held(word, charset):
    try:
        return word.encode(charset.replace("WINDOWS-", "cp")).decode(charset.replace("WINDOWS-", "cp")) == word
    except UnicodeError:
        return False

WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)?")

def names(locale, charset):
    people, words = set(), set()
    for path in glob.glob("/usr/share/locale/%s/LC_MESSAGES/*.mo" % locale):
        for mid, mstr in mo(path):
            if mid == "":
                for m in re.finditer(r"Last-Translator:\s*([^<\n]+)", mstr):
                    people.update(WORD.findall(m.group(1)))
            elif mid in ("translator-credits", "translator_credits"):
                for line in mstr.splitlines():
                    people.update(WORD.findall(re.sub(r"<[^>]*>|\S+@\S+|https?://\S+", "", line)))
            else:
                for w in WORD.findall(mstr):
                    if w[0].isupper() and len(w) > 2: words.add(w)
    def ok(w):
        return (w[0].isupper() and any(ord(c) > 127 for c in w) and held(w, charset)
                and not w.isupper() and not (len(w) > 2 and w[1].isupper() and w[2].islower())
                and "-" not in w and len(w) <= 14)
    people = sorted(w for w in people if ok(w))
    words = sorted(w for w in words if ok(w))
    return people, words

def english():
    lines = set()
    for path in glob.glob("/usr/share/locale/de/LC_MESSAGES/*.mo"):
        for mid, _ in mo(path):
            t = " ".join(mid.split())
            if (20 <= len(t) <= 80 and t.isascii() and t[0].isupper() and t[-1] in ".?!"
                    and not set("%{}<>\\_&|$#@=[]/\"'").intersection(t)):
                lines.add(t)
    return sorted(lines)

def srt(lines):
    out = ""
    for n, line in enumerate(lines, 1):
        s = n * 3
        out += "%d\r\n00:%02d:%02d,000 --> 00:%02d:%02d,500\r\n%s\r\n\r\n" % (
            n, s // 60, s % 60, (s + 2) // 60, (s + 2) % 60, line)
    return out

def place(rng, line, name):
    f = rng.randrange(4)
    if f == 0: return name + ", " + line[0].lower() + line[1:]
    if f == 1: return line[:-1] + ", " + name + line[-1]
    if f == 2: return "- " + name + "?\r\n- " + line
    return line + " " + rng.choice(["Ask", "Call", "Thank", "Tell"]) + " " + name + "."

def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CLASSES:
        sys.exit(__doc__)
    out, cls = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    eng = english()
    manifest, report = [], []
    for locale, charset, cat in CLASSES[cls]:
        people, words = names(locale, charset)
        pool = people if len(people) >= 15 else sorted(set(people + words))
        report.append("%s %s people=%d words=%d pool=%d e.g. %s" % (
            locale, charset, len(people), len(words), len(pool), " ".join(pool[:8])))
        if not pool: continue
        rng = random.Random(locale + cls)
        for label, count in SIZES:
            for k in range(PER):
                lines = rng.sample(eng, count)
                for _ in range(rng.randint(1, 3)):
                    i = rng.randrange(count)
                    lines[i] = place(rng, lines[i], rng.choice(pool))
                text = srt(lines)
                name = "%s-%s-names-%s-%d.srt" % (locale, charset.lower(), label.replace(" ", ""), k)
                with open(os.path.join(out, name), "wb") as f:
                    f.write(text.encode(charset.replace("WINDOWS-", "cp")))
                with open(os.path.join(out, name + ".utf8"), "wb") as f:
                    f.write(text.encode("utf-8"))
                manifest.append("\t".join([name, cat, name + ".utf8", locale, label, cls + " names"]))
    open(os.path.join(out, "manifest.tsv"), "w").write("\n".join(manifest) + "\n")
    open(os.path.join(out, "names.txt"), "w").write("\n".join(report) + "\n")
    print("\n".join(report)); print(len(eng), "english lines")

main()
