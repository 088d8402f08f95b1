#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/. Run it again after changing the
input layout that a target reads (see the target's source for the order of fields). The seeds made
from examples/ are not stored: scripts/test makes them at every run."""
import json
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def contract_codes():
    """The named numbers of host/effect_codes.h and host/title_text_codes.h, as
    codes['property_key']['kWipeMode'] (names outside a namespace under codes[''])."""
    codes = {'': {}}
    for header in ('effect_codes.h', 'title_text_codes.h'):
        read_codes(os.path.join(HERE, '..', 'host', header), codes)
    return codes


def read_codes(path, codes):
    namespace = ''
    with open(path, encoding='utf-8') as f:
        for line in f:
            opened = re.match(r'namespace (\w+) \{', line)
            if opened:
                namespace = opened.group(1)
                codes.setdefault(namespace, {})
            elif line.startswith('}  // namespace'):
                namespace = ''
            constant = re.match(r'inline constexpr \w+ (k\w+) = (-?\d+);', line)
            if constant:
                codes[namespace][constant.group(1)] = int(constant.group(2))


CODES = contract_codes()
KEY = CODES['property_key']
EFFECT = CODES['effect_type']
ALIGN = CODES['text_alignment']


def plate_style(envelope, gradient, shadow):
    return (CODES['plate_envelope'][envelope] << 16) | (CODES['plate_gradient'][gradient] << 8) | \
        CODES['plate_shadow'][shadow]


def effect_params(effect_type, properties=(), plate_style=0, plate_color=0, plate_alpha=0, rect=(100, 50, 300, 150)):
    pairs = list(properties) + [(0, 0)] * (8 - len(properties))
    data = struct.pack('<i', effect_type)
    for key, value in pairs:
        data += struct.pack('<ii', key, value)
    data += struct.pack('<IIi', plate_style, plate_color, plate_alpha)
    data += struct.pack('<iiii', *rect)
    assert len(data) == 96
    return data


def title_record(lines, height=40, outline=0, shadow=0, alignment=ALIGN['kLeftAligned'], margins=(20, 10),
                 size=(320, 90)):
    face = 'DejaVu Sans'.encode('utf-16-le').ljust(64, b'\0')
    logfont = struct.pack('<iiiiiBBBBBBBB', height, 0, 0, 0, CODES['font_weight']['kNormal'], 0, 0, 0, 0, 0, 0, 0, 0) + face
    assert len(logfont) == 92
    header = struct.pack('<iiii', size[0], size[1], margins[0], margins[1]) + logfont
    header += struct.pack('<IB3xiIiI8xI', 0x00FFFFFF, alignment, shadow, 0, outline, 0x000000FF, len(lines))
    assert len(header) == 144
    rows = b''.join(line.encode('utf-16-le')[:510].ljust(512, b'\0') for line in lines)
    return header + rows


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def main():
    renderer = struct.pack('<HHhh', 1280, 180, 0, 0) + struct.pack('<6h', 0, 0, 256, 256, 1820, 256)
    title = title_record(['Vesparo', 'credits roll'], outline=1, shadow=1)
    # Every effect type, from the one remembered before the first request to one past the last.
    for effect_type in range(EFFECT['kNone'], EFFECT['kSlideOutRight'] + 2):
        frames = b''
        for time in (0, 10, 50, 99, 130):
            frames += struct.pack('<qq', time, 100)
            frames += effect_params(effect_type,
                                    [(KEY['kWipeMode'], effect_type % 6), (KEY['kTargetBottom'], 80),
                                     (KEY['kTargetLeft'], 10), (KEY['kTargetTop'], 20), (KEY['kTargetRight'], 90)],
                                    plate_style=plate_style('kFadeInOut', 'kOpaqueRight', 'kBlack'),
                                    plate_color=0x00FF8000, plate_alpha=200)
        seed = struct.pack('<ii', 640, 360) + b'\x01'
        # Six lines at most: the title's lineCount is taken modulo 6.
        seed += title + renderer + frames
        write('fuzz_draw_effect', 'effect-%d' % effect_type, seed)
    # Fonts of thousands of pixels, which the GDI stand-in answers the metrics of without drawing.
    huge = title_record(['WgQjMAB@%&', 'xyz'], height=-3000, outline=1, shadow=1)
    write('fuzz_draw_effect', 'huge-font', struct.pack('<ii', 640, 360) + b'\x01' + huge + renderer +
          struct.pack('<qq', 50, 100) + effect_params(EFFECT['kFadeInFadeOut']))
    for name, record in {
        'plain': title_record(['Hello']),
        'outline-shadow-centred': title_record(['Centred', '', '   '], outline=1, shadow=1, alignment=ALIGN['kCentred']),
        'right-italic': title_record(['Right aligned'], alignment=ALIGN['kRightAligned'], height=33),
        'negative-height': title_record(['Wg'], height=-40),
        'huge-font': title_record(['WgQjMAB@%&', 'xyz\u4e2d'], height=-3000, outline=1, shadow=1),
        'huge-font-cell-height': title_record(['Qj@'], height=3900),
    }.items():
        write('fuzz_title_text', name, struct.pack('<ii', 640, 360) + record)
    # The title files of examples/ are seeds of fuzz_title_file too, and its track and subtitles of
    # fuzz_title_track: scripts/test takes them from examples/ at every run (example_seeds).
    for name, text in {
        'every-field.json': json.dumps({
            'text': {'lines': ['A', 'b\u00e9\U0001F600'[:3]], 'font': 'DejaVu Sans', 'size': 48, 'bold': False,
                     'italic': True, 'color': '#ffcc00', 'outline': True, 'shadow': {'color': '#000000'},
                     'align': 'right', 'margin': [4, 2], 'title_size': [400, 120]},
            'effect': {'type': EFFECT['kZoomIn'], 'duration': 1.5, 'grow': True, 'turn': 'y', 'spin': True, 'zoom_start': 0.25},
            'frame': {'size': [640, 360], 'rate': 25}, 'start': [10, 20, 300, 100], 'target': [0, 0, 50, 50],
            'plate': {'envelope': 'wipe-in', 'gradient': 'uniform', 'shadow': 'white', 'color': '#123456',
                      'alpha': 255},
            'background': '#808080', 'blend': 'linear'}),
        'minimal.json': '{"text": {"lines": ["x"]}}',
        'image-background.json': '{"text": {"lines": ["x"], "title_size": "auto"}, "plate": false, '
                                 '"background": {"image": "missing.png"}}',
    }.items():
        write('fuzz_title_file', name, text.encode('utf-8'))

    # The track file and subtitle target: the first byte chooses the reader (0 track, 1 SRT, 2 WebVTT,
    # 3 SSA/ASS).
    for name, data in {
        'bom-crlf.srt': b'\x01\xef\xbb\xbf1\r\n00:00:00,000 --> 00:00:01,000\r\n<b>Bold</b> and <font color="red">red</font>\r\n',
        'cues.vtt': b'\x02WEBVTT header\n\nNOTE a note\n\nSTYLE\n::cue { color: red }\n\nid\n00:01.000 --> 00:02.500 '
                    b'align:start\n<v Ann>Fish &amp; chips</v>\n\n01:00:00.000 --> 01:00:01.000\n<i>All</i>\n',
        'events.ass': b'\x03[Script Info]\nPlayResX: 1920\nPlayResY: 1080\n\n[V4+ Styles]\nFormat: Name, Fontname\n'
                      b'Style: Default,Arial\n\n[Events]\n'
                      b'Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n'
                      b'Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,Hello, world!\\Nsecond\\hline\n'
                      b'Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a comment\n'
                      b'Dialogue: 0,0:00:02.00,0:00:04.00,Default,,0,0,0,,{\\an7\\pos(960,540)}Sign\n'
                      b'Dialogue: 0,0:00:06.00,0:00:07.00,Default,,0,0,0,Karaoke,{\\k20}Ka{\\k30}ra\n',
        'layers.json': b'\x00' + json.dumps({'frame': {'rate': 25}, 'background': '#000000', 'titles': [
            {'at': 0, 'layer': 1, 'text': {'lines': ['A']}, 'effect': {'name': 'fade'}},
            {'at': 1.5, 'layer': -1, 'text': {'lines': ['B']}, 'start': 'top'}]}).encode('utf-8'),
    }.items():
        write('fuzz_title_track', name, data)
    # fuzz_preview_requests: requests separated by NUL, each "METHOD TARGET", headers, a blank line, the body.
    edit = json.dumps({'text': {'lines': ['Edited'], 'size': 12}, 'frame': {'size': [64, 36], 'rate': 10}})
    for name, requests in {
        'page-and-state': ['GET /', 'GET /state'],
        'frames': ['GET /frame?index=0', 'GET /frame?t=0.45', 'GET /frame?index=9', 'GET /frame?t=-3'],
        'edit-then-frame': ['GET /state', 'POST /edit?base=1\nOrigin: http://127.0.0.1:8765\n\n' + edit,
                            'GET /frame?index=2'],
        'broken-edit': ['POST /edit?base=1\n\n{"text": {"lines": []}}', 'GET /state', 'GET /frame?t=0.1'],
        'stale-edit': ['POST /edit?base=7\n\n' + edit],
        'refusals': ['GET /title.json', 'GET /../secret.txt', 'GET /frame?index=1&path=/etc/passwd',
                     'GET /state\nHost: example.com', 'POST /edit?base=1\nOrigin: http://example.com\n\n{}',
                     'DELETE /state', 'OPTIONS /edit'],
    }.items():
        write('fuzz_preview_requests', name, '\0'.join(requests).encode('utf-8'))


if __name__ == '__main__':
    main()
