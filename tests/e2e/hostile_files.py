#!/usr/bin/env python3
# Writes the files made to make the game spend without end, one of each kind a reader could
# meet: hostile_files.py KIND OUT. Each is small where its trick allows, and made in a moment.
import struct
import sys
import zlib

HEAD = '<?xml version="1.0" encoding="{enc}"?>\n'


def level_text(title, inside, dtd="", enc="ISO-8859-1"):
    return (HEAD.format(enc=enc) + dtd + '<tides><level name="' + title +
            '" width="4096" height="768" timer="60000"><sea height="200" waveAmplitude="5" waveSpeed="0.03"/>'
            '<heroBoat x="300" y="250"/>' + inside +
            '<triggers><trigger type="EndLevelTrigger" id="end"/></triggers></level></tides>\n')


def write_level(out, title, inside, dtd="", enc="ISO-8859-1", codec="latin-1"):
    with open(out, "wb") as f:
        f.write(level_text(title, inside, dtd, enc).encode(codec))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, rows):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")


def huge_level(out):
    # 200 MB of empty elements, streamed.
    with open(out, "wb") as f:
        f.write(b'<?xml version="1.0"?>\n<tides><level name="Immense">')
        block = b"<a/>" * 262144
        for _ in range(200):
            f.write(block)
        f.write(b"</level></tides>\n")


def default_attribute(out):
    # One attribute of 1 MB declared once and copied into every element.
    dtd = ('<!DOCTYPE tides [<!ATTLIST gameObject note CDATA "' + "x" * 1000000 + '">]>\n')
    write_level(out, "Echo", "<background>" + '<gameObject x="1" y="1"/>' * 2000 + "</background>", dtd)


def ebcdic_bomb(out):
    dtd = ('<!DOCTYPE tides [<!ENTITY a0 "' + "x" * 100000 + '"><!ENTITY a1 "' + "&a0;" * 100 + '">]>\n')
    write_level(out, "&a1;" * 90, "", dtd, enc="IBM037", codec="cp037")


def character_references(out):
    # A French level: 4 000 accents written as references beside one long entity.
    dtd = '<!DOCTYPE tides [<!ENTITY conte "' + "Il \u00e9tait une fois " * 55 + '">]>\n'
    texts = "".join('<trigger type="TidalTextTrigger" id="t%d" nextTriggerId="t%d"%s>'
                    '<property name="text" value="%s"/></trigger>' %
                    (i, i + 1, ' autoTrigger="true"' if i == 0 else "", "&#233;t&#233; " * 20 + ("&conte;" if i == 0 else ""))
                    for i in range(100))
    doc = level_text("Lagon &#233;t&#233;", "<triggers>" + texts + '<trigger type="EndLevelTrigger" id="t100"/></triggers>', dtd)
    open(out, "wb").write(doc.encode("latin-1", "xmlcharrefreplace"))


def gif_image(out):
    open(out, "wb").write(b"GIF89a\x01\x00\x01\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x00\x80\x00\x80\x00\x00\x02\x02D\x01\x00;")


def xcf_image(out):
    open(out, "wb").write(b"gimp xcf v011\x00" + struct.pack(">III", 60000, 60000, 0) + b"\x00" * 16)


def tiff_image(out):
    open(out, "wb").write(b"II*\x00\x08\x00\x00\x00" + b"\x00" * 256)


def tga_image(out):
    open(out, "wb").write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 65535, 65535, 32, 8) + b"\x00\x00\x00\x00\x00")


def progressive_jpeg(out):
    # Thousands of scans of one small frame.
    soi = b"\xff\xd8"
    sof2 = b"\xff\xc2" + struct.pack(">HBHHB", 11, 8, 64, 64, 1) + b"\x01\x11\x00"
    dht = b"\xff\xc4" + struct.pack(">H", 2 + 17 + 1) + b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00"
    sos = b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\x01\x00" + b"\x00\x00\x00" + b"\x00" * 16
    open(out, "wb").write(soi + sof2 + dht + sos * 30000 + b"\xff\xd9")


def png_zlib_bomb(out):
    # A picture within the size limit whose compressed rows inflate to 2 GB: one megabyte of
    # zeros compressed on its own, repeated.
    z = zlib.compressobj(9)
    zeros = b"\x00" * (1024 * 1024)
    first = z.compress(zeros) + z.flush(zlib.Z_FULL_FLUSH)
    block = z.compress(zeros) + z.flush(zlib.Z_FULL_FLUSH)
    open(out, "wb").write(png(1024, 1024, first + block * 2046 + z.flush()))


def big_png(out, side=4096):
    z = zlib.compressobj(1)
    row = b"\x00" + b"\x40\x80\xc0\xff" * side
    data = b"".join(z.compress(row) for _ in range(side)) + z.flush()
    open(out, "wb").write(png(side, side, data))


def many_ids_level(out, image, count=30):
    resources = "".join('<bitmap id="b%d" resource="%s"/>' % (i, image) for i in range(count))
    images = "".join('<image bitmapId="b%d"/>' % i for i in range(count))
    write_level(out, "Miroirs", "<resources>" + resources + "</resources><background>" + images + "</background>")


def many_sounds_level(out, sounds):
    triggers = "".join('<trigger type="SoundTrigger" id="s%d" nextTriggerId="s%d"%s>'
                       '<property name="file" value="%s"/></trigger>' %
                       (i, i + 1, ' autoTrigger="true"' if i == 0 else "", s) for i, s in enumerate(sounds))
    write_level(out, "Chorale", "<triggers>" + triggers + '<trigger type="TidalTrigger" id="s%d"/></triggers>' % len(sounds))


def control_names(out, xml11=False):
    # A level name and a trigger id that the console would show, with terminal commands in them:
    # C1's one-byte command start in XML 1.0, escapes as references in XML 1.1.
    if xml11:
        name, missing, version = "Titre&#x1B;]0;pris&#x07;", "vide&#x1B;[2J&#x1B;c", "1.1"
    else:
        name, missing, version = "Vague\x9b2J", "vide\x9b2J\x9b0m", "1.0"
    doc = ('<?xml version="%s" encoding="ISO-8859-1"?>\n<tides><level name="%s" width="4096" height="768" timer="60000">'
           '<sea height="200" waveAmplitude="5" waveSpeed="0.03"/><heroBoat x="300" y="250"/><triggers>'
           '<trigger type="TidalTrigger" id="start" nextTriggerId="%s" autoTrigger="true"/>'
           '<trigger type="EndLevelTrigger" id="end"><point x="4000" y="0"/><point x="4096" y="0"/><point x="4096" y="768"/>'
           '</trigger></triggers></level></tides>\n') % (version, name, missing)
    open(out, "wb").write(doc.encode("latin-1"))


def single_wait_loop(out):
    triggers = ('<trigger type="TidalWaitTrigger" id="wait" nextTriggerId="spawn" autoTrigger="true">'
                '<property name="timeToWait" value="3000"/><property name="multiTrigger" value="true"/></trigger>'
                '<trigger type="SpawnEssenceTrigger" id="spawn" nextTriggerId="wait">'
                '<property name="type" value="water"/><property name="xPos" value="600"/>'
                '<property name="yPos" value="400"/><property name="multiTrigger" value="true"/></trigger>')
    write_level(out, "Boucle", "<triggers>" + triggers + "</triggers>")


if __name__ == "__main__":
    kind, out = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    table = {
        "huge-level": huge_level, "default-attribute": default_attribute, "ebcdic-bomb": ebcdic_bomb,
        "character-references": character_references, "gif": gif_image, "xcf": xcf_image,
        "tiff": tiff_image, "tga": tga_image, "progressive-jpeg": progressive_jpeg,
        "png-zlib-bomb": png_zlib_bomb, "big-png": big_png, "control-names": control_names,
        "single-wait-loop": single_wait_loop,
    }
    if kind == "many-ids":
        many_ids_level(out, args[0])
    elif kind == "many-sounds":
        many_sounds_level(out, args)
    elif kind == "control-names-xml11":
        control_names(out, True)
    else:
        table[kind](out)
