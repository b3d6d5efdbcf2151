#!/usr/bin/env python3
# Writes the movie of a video-layer fault: one second of the sample movie's pictures (its first 12
# frames) with a sound track that says 600 s of 7.1 channels at 384 kHz, in FLAC frames of
# silence (a constant per channel), so that the file stays small while the decoded track would
# take gigabytes. The video layer leaves such a track out (beyond its budget) and plays the
# pictures without sound.
#   python3 scripts/make_long_track_movie.py <sample intro.bik> <out.avi>
import struct
import sys

RATE, CHANNELS, SECONDS, BLOCK = 384000, 8, 600, 65535
TOTAL = RATE * SECONDS


def crc8(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else (crc << 1) & 0xFF
    return crc


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8005) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


def utf8_number(n):
    if n < 0x80:
        return bytes([n])
    if n < 0x800:
        return bytes([0xC0 | n >> 6, 0x80 | n & 0x3F])
    return bytes([0xE0 | n >> 12, 0x80 | (n >> 6) & 0x3F, 0x80 | n & 0x3F])


def flac_frame(number, samples):
    # Fixed block size; block size from the header's end (16 bits); rate from the stream info;
    # 8 independent channels; 16-bit samples.
    header = bytes([0xFF, 0xF8, 0x70, 0x78]) + utf8_number(number) + struct.pack('>H', samples - 1)
    header += bytes([crc8(header)])
    body = header + bytes([0x00, 0x00, 0x00]) * CHANNELS  # a CONSTANT subframe of 0 per channel
    return body + struct.pack('>H', crc16(body))


def stream_info():
    bits = (BLOCK << 128 + 36 + 5 + 3 + 20 + 24 + 24 + 16) | (BLOCK << 128 + 36 + 5 + 3 + 20 + 24 + 24)
    bits |= RATE << 128 + 36 + 5 + 3
    bits |= (CHANNELS - 1) << 128 + 36 + 5
    bits |= 15 << 128 + 36
    bits |= TOTAL << 128
    return bits.to_bytes(34, 'big')


def chunks(data, start, end):
    while start + 8 <= end:
        cid = data[start:start + 4]
        size = struct.unpack('<I', data[start + 4:start + 8])[0]
        yield cid, start, size
        start += 8 + size + (size & 1)


def chunk(cid, body):
    return cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')


def main(source, out):
    data = open(source, 'rb').read()
    video_strl = None
    avih = None
    frames = []
    for cid, at, size in chunks(data, 12, len(data)):
        if cid == b'LIST' and data[at + 8:at + 12] == b'hdrl':
            for c, a, s in chunks(data, at + 12, at + 8 + size):
                if c == b'avih':
                    avih = bytearray(data[a + 8:a + 8 + s])
                elif c == b'LIST' and data[a + 8:a + 12] == b'strl' and video_strl is None:
                    video_strl = data[a:a + 8 + s]
        elif cid == b'LIST' and data[at + 8:at + 12] == b'movi':
            for c, a, s in chunks(data, at + 12, at + 8 + size):
                if c == b'00dc' and len(frames) < 12:
                    frames.append(data[a + 8:a + 8 + s])
    struct.pack_into('<I', avih, 12, 0x10)  # has an index
    struct.pack_into('<I', avih, 16, len(frames))
    struct.pack_into('<I', avih, 24, 2)
    video_strl = bytearray(video_strl)
    struct.pack_into('<I', video_strl, 12 + 8 + 32, len(frames))  # the video's length
    blocks = [BLOCK] * (TOTAL // BLOCK) + ([TOTAL % BLOCK] if TOTAL % BLOCK else [])
    audio_strh = struct.pack('<4s4sIHHIIIIIIII4h', b'auds', b'\0\0\0\0', 0, 0, 0, 0, BLOCK, RATE, 0, len(blocks),
                             0, 0xFFFFFFFF, 0, 0, 0, 0, 0)
    info = stream_info()
    audio_strf = struct.pack('<HHIIHHH', 0xF1AC, CHANNELS, RATE, 200000, 1, 16, len(info)) + info
    audio_strl = chunk(b'LIST', b'strl' + chunk(b'strh', audio_strh) + chunk(b'strf', audio_strf))
    hdrl = chunk(b'LIST', b'hdrl' + chunk(b'avih', bytes(avih)) + bytes(video_strl) + audio_strl)
    movi = bytearray(b'movi')
    index = bytearray()
    audio = [flac_frame(n, samples) for n, samples in enumerate(blocks)]
    per_frame = len(audio) // len(frames) + 1
    for i, picture in enumerate(frames):
        index += struct.pack('<4sIII', b'00dc', 0x10 if i == 0 else 0, len(movi), len(picture))
        movi += chunk(b'00dc', picture)
        for sound in audio[i * per_frame:(i + 1) * per_frame]:
            index += struct.pack('<4sIII', b'01wb', 0x10, len(movi), len(sound))
            movi += chunk(b'01wb', sound)
    body = b'AVI ' + hdrl + chunk(b'LIST', bytes(movi)) + chunk(b'idx1', bytes(index))
    open(out, 'wb').write(chunk(b'RIFF', body))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
