// @vitest-environment jsdom
// The one toast slot: a new toast replaces the shown one and restarts the 4,500 ms; the text is
// translated when drawn; errors are alerts.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n } from "../i18n/i18n";
import { dismissToast, showToast } from "./shellState";
import { Toast } from "./Toast";

beforeEach(async () => {
  vi.useFakeTimers();
  await i18n.changeLanguage("en");
});
afterEach(async () => {
  act(() => dismissToast());
  cleanup();
  vi.useRealTimers();
  await i18n.changeLanguage("ug");
});

describe("Toast", () => {
  it("replaces the first toast at once and stays 4,500 ms from the second call", () => {
    render(<Toast />);
    act(() => showToast("duplicate"));
    act(() => vi.advanceTimersByTime(3000));
    act(() => showToast("designSaved"));
    expect(screen.getByRole("status").textContent).toContain("Design saved");
    expect(screen.queryByText("This book is already in your library.")).toBeNull();
    act(() => vi.advanceTimersByTime(4499));
    expect(screen.getByRole("status")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([
    ["an error toast is an alert", true, "alert", "toast error"],
    ["a notice is a status", false, "status", "toast"],
  ])("%s", (_name, error, role, className) => {
    render(<Toast />);
    act(() => showToast("storageError", error));
    expect(screen.getByRole(role).className).toBe(className);
  });

  it("re-words a visible toast when the language changes", async () => {
    render(<Toast />);
    act(() => showToast("duplicate"));
    expect(screen.getByRole("status").textContent).toContain("This book is already in your library.");
    await act(() => i18n.changeLanguage("tr"));
    expect(screen.getByRole("status").textContent).not.toContain("This book is already");
    expect(screen.getByRole("status").textContent).toContain(i18n.getFixedT("tr")("duplicate"));
  });

  it("closes at once from its close button", () => {
    render(<Toast />);
    act(() => showToast("duplicate"));
    act(() => screen.getByRole("button", { name: "Close" }).click());
    expect(screen.queryByRole("status")).toBeNull();
  });
});
