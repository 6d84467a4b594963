// Runs a block of tests once in each of two fixed time zones, set through TZ (Node applies a change
// at once): Urumqi without daylight-saving time, New York with it.
import { afterAll, beforeAll, describe, expect } from "vitest";

export const testZones = [
  { zone: "Asia/Urumqi", januaryOffset: -360 },
  { zone: "America/New_York", januaryOffset: 300 },
] as const;

export type TestZone = (typeof testZones)[number]["zone"];

export function inEachTimeZone(body: (zone: TestZone) => void): void {
  describe.each(testZones)("in $zone", ({ zone, januaryOffset }) => {
    const saved = process.env.TZ;
    beforeAll(() => {
      process.env.TZ = zone;
      // A zone that did not take effect would make every case pass in the machine's own zone.
      expect(new Date(2024, 0, 1).getTimezoneOffset()).toBe(januaryOffset);
    });
    afterAll(() => {
      if (saved === undefined) delete process.env.TZ;
      else process.env.TZ = saved;
    });
    body(zone);
  });
}

/** The local moment "2024-03-10 12:30" (or a day "2024-03-10" at midnight) in the zone in force now. */
export function local(text: string): Date {
  const match = /^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2}))?$/.exec(text);
  if (!match) throw new Error(`not a local moment: ${text}`);
  const [, y, m, d, h = "0", min = "0"] = match;
  return new Date(Number(y), Number(m) - 1, Number(d), Number(h), Number(min));
}
