// Closing the window: always held back first, then flushed, then hidden (tray) or destroyed; any
// failure keeps the window open and reports it.
import { describe, expect, it } from "vitest";
import { handleCloseRequest, type ShellWindow } from "./closeRequest";

function run(options: { tray: boolean; flushFails?: boolean; windowFails?: boolean; unsavedAfter?: "ok" | "fails" }) {
  const calls: string[] = [];
  const fail = (what: string) => Promise.reject(new Error(`${what} failed`));
  const window: ShellWindow = {
    hide: () => (calls.push("hide"), options.windowFails ? fail("hide") : Promise.resolve()),
    destroy: () => (calls.push("destroy"), options.windowFails ? fail("destroy") : Promise.resolve()),
    onCloseRequested: async () => () => {},
  };
  const done = handleCloseRequest(
    { preventDefault: () => void calls.push("prevent") },
    {
      flush: () => {
        calls.push("flush");
        const second = calls.filter((c) => c === "flush").length > 1;
        return options.flushFails || (second && options.unsavedAfter === "fails") ? fail("flush") : Promise.resolve();
      },
      unsaved: () => options.unsavedAfter !== undefined && calls.filter((c) => c === "flush").length === 1,
      trayEnabled: () => options.tray,
      window,
      onFailure: () => void calls.push("toast"),
    },
  );
  return done.then(() => calls);
}

describe("handleCloseRequest", () => {
  it.each([
    ["tray on hides the window", { tray: true }, ["prevent", "flush", "hide"]],
    ["tray off destroys the window", { tray: false }, ["prevent", "flush", "destroy"]],
    ["a failed flush keeps the window open", { tray: false, flushFails: true }, ["prevent", "flush", "toast"]],
    ["a failed flush with the tray on keeps it open too", { tray: true, flushFails: true }, ["prevent", "flush", "toast"]],
    ["a failed destroy is reported", { tray: false, windowFails: true }, ["prevent", "flush", "destroy", "toast"]],
    ["a failed hide is reported", { tray: true, windowFails: true }, ["prevent", "flush", "hide", "toast"]],
    // The flush under way when the close came failed after the close's own flush had taken nothing.
    [
      "changes an earlier failed flush marked again are written before the window goes",
      { tray: false, unsavedAfter: "ok" as const },
      ["prevent", "flush", "flush", "destroy"],
    ],
    [
      "and when they fail again the window stays open",
      { tray: true, unsavedAfter: "fails" as const },
      ["prevent", "flush", "flush", "toast"],
    ],
  ])("%s", async (_name, options, calls) => {
    expect(await run(options)).toEqual(calls);
  });
});
