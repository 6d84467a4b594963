// Identifier, time-stamp and day-key forms; the day key follows the local time zone.
import { afterEach, describe, expect, it } from "vitest";
import { dayKey, newId, timestamp } from "./ids";

const originalZone = process.env.TZ;

describe("shared forms", () => {
  afterEach(() => {
    process.env.TZ = originalZone;
  });

  it("makes lower-case version 4 identifiers, each new", () => {
    const ids = new Set(Array.from({ length: 50 }, newId));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it("writes time stamps in UTC with milliseconds", () => {
    expect(timestamp(new Date(Date.UTC(2025, 2, 1, 8, 30)))).toBe("2025-03-01T08:30:00.000Z");
  });

  it.each([
    ["UTC", "2025-03-01T23:30:00.000Z", "2025-03-01"],
    ["Asia/Urumqi", "2025-03-01T23:30:00.000Z", "2025-03-02"],
    ["UTC", "2025-12-31T20:00:00.000Z", "2025-12-31"],
    ["America/New_York", "2026-01-01T03:00:00.000Z", "2025-12-31"],
    ["Asia/Urumqi", "0999-01-05T12:00:00.000Z", "0999-01-05"],
  ])("in %s, %s falls on %s", (zone, instant, expected) => {
    process.env.TZ = zone;
    expect(dayKey(new Date(instant))).toBe(expected);
  });
});
