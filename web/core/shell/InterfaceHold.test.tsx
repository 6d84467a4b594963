// @vitest-environment jsdom
// The hold over the interface during a restore: a dialog named by the operation for as long as it
// runs, which Escape does not end, and gone once the operation ends (also when it fails).
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { i18n } from "../i18n/i18n";
import { InterfaceHold } from "./InterfaceHold";
import { whileHeld } from "./shellState";

beforeAll(async () => {
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

describe("InterfaceHold", () => {
  it.each([
    ["succeeds", () => Promise.resolve()],
    ["fails", () => Promise.reject(new Error("disk full"))],
  ])("holds the interface while the operation runs and %s", async (_, outcome) => {
    render(<InterfaceHold />);
    expect(screen.queryByRole("dialog")).toBeNull();
    let finish!: () => void;
    const running = new Promise<void>((resolve) => (finish = resolve));
    let held!: Promise<void>;
    act(() => {
      held = whileHeld("restoring", () => running.then(outcome));
    });
    const dialog = screen.getByRole("dialog", { name: "Restoring library…" });
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(screen.getByRole("dialog", { name: "Restoring library…" })).toBeTruthy();
    await act(async () => {
      finish();
      await held.catch(() => {});
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
