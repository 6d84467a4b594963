// @vitest-environment jsdom
// The about dialog's link: inside the desktop host it asks the host to open the site and never
// navigates, showing the error line only after a failed attempt; in a plain browser it is an
// ordinary link to a new tab without opener or referrer. The update settings card beside it.
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HostBridge } from "../../core/framework";

const opens: string[] = [];
let failOpen: string | null = null;
const bridge: HostBridge = {
  isDesktopHost: true,
  invoke: async (name) => {
    if (name === "plugin:app|version") return "1.0.0";
    opens.push(name);
    if (failOpen) throw failOpen;
    return null;
  },
  listen: async () => () => {},
};

// The same modules twice: once as a plain browser loads them, once inside the desktop host.
delete window.__VAREK__;
const browser = { about: await import("./AboutDialog"), card: await import("../updates/UpdateSettingsCard") };
vi.resetModules();
window.__VAREK__ = bridge;
const desktop = {
  about: await import("./AboutDialog"),
  card: await import("../updates/UpdateSettingsCard"),
  store: await import("../updates/updateStore"),
  i18n: await import("../../core/i18n/i18n"),
};
await desktop.i18n.i18n.changeLanguage("en");

beforeEach(() => {
  opens.length = 0;
  failOpen = null;
});
afterEach(cleanup);
afterAll(() => {
  delete window.__VAREK__;
});

function click(link: HTMLElement): boolean {
  const event = new MouseEvent("click", { bubbles: true, cancelable: true });
  link.dispatchEvent(event);
  return event.defaultPrevented;
}

describe("the about dialog", () => {
  it("shows the maker, the description and the address", () => {
    render(<desktop.about.AboutDialog onClose={() => {}} />);
    const dialog = screen.getByRole("dialog", { name: "About us" });
    expect(screen.getByRole("heading", { name: "Orvel" })).toBeTruthy();
    expect(dialog.textContent).toContain("The Orvel software development team");
    expect(dialog.querySelector("img")!.getAttribute("alt")).toBe("");
    expect(screen.getByText("orvel.dev").getAttribute("dir")).toBe("ltr");
  });

  it("in a plain browser is an ordinary link to a new tab", () => {
    render(<browser.about.AboutDialog onClose={() => {}} />);
    const link = screen.getByRole("link", { name: "orvel.dev" });
    expect(link.getAttribute("href")).toBe("https://orvel.dev");
    expect(link.getAttribute("target")).toBe("_blank");
    expect(link.getAttribute("rel")).toBe("noopener noreferrer");
    expect(click(link)).toBe(false);
    expect(opens).toEqual([]);
  });

  it("in the desktop host asks the host and never navigates; the error line follows each attempt", async () => {
    render(<desktop.about.AboutDialog onClose={() => {}} />);
    const link = screen.getByRole("link", { name: "orvel.dev" });
    const steps: { fail: string | null; error: boolean }[] = [
      { fail: "Failed to execute child process “xdg-open” (No such file or directory)", error: true },
      { fail: null, error: false },
      { fail: "Failed to execute child process “xdg-open” (No such file or directory)", error: true },
    ];
    for (const [index, step] of steps.entries()) {
      failOpen = step.fail;
      let prevented = false;
      act(() => {
        prevented = click(link);
      });
      expect(prevented).toBe(true);
      // The line goes at once with a new attempt, and comes back only if that one fails.
      expect(screen.queryByRole("alert")).toBeNull();
      await waitFor(() => expect(opens).toHaveLength(index + 1));
      if (step.error) {
        await waitFor(() =>
          expect(screen.getByRole("alert").textContent).toBe(
            "The browser could not be opened. Please type orvel.dev into your browser.",
          ),
        );
      } else {
        await act(async () => {});
        expect(screen.queryByRole("alert")).toBeNull();
      }
    }
    expect(opens.every((name) => name === "open_orvel_website")).toBe(true);
  });
});

describe("the update settings card", () => {
  it("is drawn only inside the desktop host", () => {
    const { container } = render(<browser.card.UpdateSettingsCard />);
    expect(container.innerHTML).toBe("");
  });

  it.each([
    ["idle", "", false],
    ["checking", "Checking for updates…", true],
    ["available", "Version 1.2.0 is available.", false],
    ["current", "You have the latest version.", false],
    ["unconfigured", "The update service is not available yet.", false],
    ["error", "The update could not be completed. Check your connection and try again.", false],
    ["downloading", "Downloading update…", true],
    ["installing", "Installing update. Varek will restart…", true],
    ["installed", "Update complete. Varek will reopen.", false],
  ] as const)("status %s: %s", async (status, line, locked) => {
    const { useUpdateStore } = desktop.store;
    const update = { version: "1.2.0", currentVersion: "1.0.0", date: "", body: "", download: vi.fn(), install: vi.fn(), close: vi.fn() };
    useUpdateStore.setState({ status, availableVersion: "1.2.0", update, dialog: false });
    render(<desktop.card.UpdateSettingsCard />);
    await waitFor(() => expect(screen.getByText("Current version: 1.0.0")).toBeTruthy());
    expect(screen.getByRole("status").textContent).toBe(line);
    expect(screen.getByRole("button", { name: "Check for updates" }).hasAttribute("disabled")).toBe(locked);
    fireEvent.click(screen.getByRole("button", { name: "View update" }));
    expect(useUpdateStore.getState().dialog).toBe(!locked);
  });
});
