#!/usr/bin/python3
"""Draws samples/mademoiselle.bmp: a lady in a polka-dot dress, 300 x 400, 24 bits."""
import math
import pathlib

from PIL import Image, ImageDraw

W, H = 300, 400


def main():
    image = Image.new("RGB", (W, H))
    draw = ImageDraw.Draw(image)
    # A dusk sky, pink at the top to pale gold at the floor.
    for y in range(H):
        t = y / (H - 1)
        draw.line([(0, y), (W, y)], fill=(int(250 - 20 * t), int(190 + 40 * t), int(220 - 90 * t)))
    draw.rectangle([0, 350, W, H], fill=(150, 100, 70))  # the dance floor
    for x in range(0, W, 30):
        draw.line([(x, 350), (x - 20, H)], fill=(120, 80, 55), width=2)

    skin, hair, dress, dots = (250, 214, 180), (90, 50, 30), (200, 30, 60), (255, 240, 245)
    # Arms raised in a wave, behind the body.
    draw.line([(150, 150), (70, 95), (40, 40)], fill=skin, width=14, joint="curve")
    draw.line([(150, 150), (230, 110), (265, 60)], fill=skin, width=14, joint="curve")
    draw.ellipse([30, 28, 52, 50], fill=skin)
    draw.ellipse([255, 48, 277, 70], fill=skin)
    # Legs and shoes.
    draw.line([(135, 300), (115, 355)], fill=skin, width=14)
    draw.line([(165, 300), (190, 355)], fill=skin, width=14)
    draw.ellipse([95, 348, 128, 364], fill=(40, 30, 60))
    draw.ellipse([180, 348, 213, 364], fill=(40, 30, 60))
    # The dress: a bodice and a wide skirt, with dots.
    draw.polygon([(125, 130), (175, 130), (185, 200), (115, 200)], fill=dress)
    draw.polygon([(115, 195), (185, 195), (250, 315), (50, 315)], fill=dress)
    for row in range(5):
        for col in range(-row - 1, row + 2):
            x, y = 150 + col * 28 + (row % 2) * 14, 215 + row * 22
            if abs(x - 150) < 30 + row * 20:
                draw.ellipse([x - 5, y - 5, x + 5, y + 5], fill=dots)
    draw.rectangle([118, 192, 182, 202], fill=(255, 210, 60))  # a sash
    # Head, hair with a bun, face.
    draw.rectangle([142, 112, 158, 132], fill=skin)
    draw.ellipse([120, 55, 180, 120], fill=skin)
    draw.pieslice([116, 48, 184, 110], 180, 360, fill=hair)
    draw.ellipse([135, 22, 165, 52], fill=hair)
    draw.ellipse([136, 78, 144, 86], fill=(40, 40, 90))
    draw.ellipse([156, 78, 164, 86], fill=(40, 40, 90))
    draw.arc([138, 88, 162, 108], 20, 160, fill=(170, 40, 60), width=3)
    draw.ellipse([126, 92, 136, 100], fill=(250, 170, 170))
    draw.ellipse([164, 92, 174, 100], fill=(250, 170, 170))
    # A flower in her hair and a few notes in the air.
    for k in range(5):
        a = k * 2 * math.pi / 5
        cx, cy = 174 + 7 * math.cos(a), 52 + 7 * math.sin(a)
        draw.ellipse([cx - 5, cy - 5, cx + 5, cy + 5], fill=(255, 255, 255))
    draw.ellipse([170, 48, 178, 56], fill=(255, 200, 0))
    for x, y in [(40, 150), (250, 170), (70, 250), (235, 260)]:
        draw.ellipse([x, y + 12, x + 12, y + 22], fill=(60, 40, 120))
        draw.line([(x + 11, y + 16), (x + 11, y - 10)], fill=(60, 40, 120), width=3)
        draw.line([(x + 11, y - 10), (x + 20, y - 2)], fill=(60, 40, 120), width=3)

    image.save(pathlib.Path(__file__).with_name("mademoiselle.bmp"), "BMP")


if __name__ == "__main__":
    main()
