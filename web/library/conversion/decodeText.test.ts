// Text decoding: byte-order marks, strict UTF-8 and the GB18030 fallback for everything else.

import { describe, expect, it } from "vitest";
import { decodeText } from "./decodeText";

const bytes = (...values: number[]) => new Uint8Array(values);
const utf8 = (text: string) => new TextEncoder().encode(text);
function utf16(text: string, littleEndian: boolean): Uint8Array {
  const out = new Uint8Array(2 + text.length * 2);
  const view = new DataView(out.buffer);
  view.setUint16(0, 0xfeff, littleEndian);
  for (let i = 0; i < text.length; i++) view.setUint16(2 + i * 2, text.charCodeAt(i), littleEndian);
  return out;
}

describe("decodeText", () => {
  const cases: [string, Uint8Array, string][] = [
    ["plain UTF-8", utf8("ئۇيغۇرچە كىتاب"), "ئۇيغۇرچە كىتاب"],
    ["UTF-8 with its byte-order mark dropped", bytes(0xef, 0xbb, 0xbf, ...utf8("salam")), "salam"],
    ["UTF-16 little-endian by its mark", utf16("Kitab ياخشى 📖", true), "Kitab ياخشى 📖"],
    ["UTF-16 big-endian by its mark", utf16("Kitab ياخشى 📖", false), "Kitab ياخشى 📖"],
    ["GB18030 text, invalid as UTF-8", bytes(0xc4, 0xe3, 0xba, 0xc3, 0xca, 0xc0, 0xbd, 0xe7), "你好世界"],
    ["a Latin-1 text is read as GB18030 too", bytes(0x63, 0x61, 0x66, 0xe9), "caf\ufffd"],
    ["a mark alone gives an empty text", bytes(0xff, 0xfe), ""],
    ["no bytes at all", bytes(), ""],
  ];
  it.each(cases)("%s", (_name, input, expected) => {
    expect(decodeText(input)).toBe(expected);
  });
});
