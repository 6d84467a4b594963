// SHA-256 fingerprints against published digests, and the caller's bytes left alone.
import { expect, it } from "vitest";
import { sha256Hex } from "./hash";

const text = (value: string) => new TextEncoder().encode(value);

it.each([
  { name: "empty", bytes: new Uint8Array(), digest: "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
  { name: "abc", bytes: text("abc"), digest: "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
  {
    name: "two blocks",
    bytes: text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
    digest: "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
  },
  { name: "leading zero bytes are padded", bytes: text("7"), digest: "7902699be42c8a8e46fbbb4501726517e86b22c56a189f7625a6da49081b2451" },
])("$name", async ({ bytes, digest }) => {
  expect(await sha256Hex(bytes)).toBe(digest);
});

it("hashes a view into a larger buffer by its own bytes and leaves them intact", async () => {
  const buffer = text("xxabcxx");
  const view = buffer.subarray(2, 5);
  expect(await sha256Hex(view)).toBe("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  expect(Array.from(buffer)).toEqual(Array.from(text("xxabcxx")));
});
