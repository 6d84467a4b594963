// @vitest-environment jsdom
// The about dialog's link: inside the desktop host it asks the host to open the site and never
// navigates, showing the error line only after a failed attempt; in a plain browser it is an
// ordinary link to a new tab without opener or referrer.
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HostBridge } from "../../core/framework";

const opens: string[] = [];
let failOpen: string | null = null;

async function renderDialog(desktop: boolean) {
  vi.resetModules();
  if (desktop) {
    const bridge: HostBridge = {
      isDesktopHost: true,
      invoke: async (name) => {
        opens.push(name);
        if (failOpen) throw failOpen;
        return null;
      },
      listen: async () => () => {},
    };
    window.__VAREK__ = bridge;
  } else {
    delete window.__VAREK__;
  }
  const { i18n } = await import("../../core/i18n/i18n");
  await i18n.changeLanguage("en");
  const { AboutDialog } = await import("./AboutDialog");
  render(<AboutDialog onClose={() => {}} />);
  return screen.getByRole("link", { name: "orvel.dev" });
}

function click(link: HTMLElement): boolean {
  const event = new MouseEvent("click", { bubbles: true, cancelable: true });
  link.dispatchEvent(event);
  return event.defaultPrevented;
}

beforeEach(() => {
  opens.length = 0;
  failOpen = null;
});
afterEach(() => {
  cleanup();
  delete window.__VAREK__;
});

describe("the about dialog", () => {
  it("shows the maker, the description and the address", async () => {
    await renderDialog(false);
    const dialog = screen.getByRole("dialog", { name: "About us" });
    expect(screen.getByRole("heading", { name: "Orvel" })).toBeTruthy();
    expect(dialog.textContent).toContain("The Orvel software development team");
    expect(dialog.querySelector("img")!.getAttribute("alt")).toBe("");
    expect(screen.getByText("orvel.dev").getAttribute("dir")).toBe("ltr");
  });

  it("in a plain browser is an ordinary link to a new tab", async () => {
    const link = await renderDialog(false);
    expect(link.getAttribute("href")).toBe("https://orvel.dev");
    expect(link.getAttribute("target")).toBe("_blank");
    expect(link.getAttribute("rel")).toBe("noopener noreferrer");
    expect(click(link)).toBe(false);
  });

  it("in the desktop host asks the host and never navigates; the error line follows each attempt", async () => {
    const link = await renderDialog(true);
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
        await waitFor(() => expect(screen.getByRole("alert").textContent).toBe(
          "The browser could not be opened. Please type orvel.dev into your browser.",
        ));
      } else {
        await new Promise((resolve) => setTimeout(resolve, 0));
        expect(screen.queryByRole("alert")).toBeNull();
      }
    }
    expect(opens.every((name) => name === "open_orvel_website")).toBe(true);
  });
});

describe("the update settings card", () => {
  it("is drawn only inside the desktop host", async () => {
    vi.resetModules();
    delete window.__VAREK__;
    const { UpdateSettingsCard } = await import("../updates/UpdateSettingsCard");
    const { container } = render(<UpdateSettingsCard />);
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
    vi.resetModules();
    window.__VAREK__ = { isDesktopHost: true, invoke: async () => "1.0.0", listen: async () => () => {} };
    const { i18n } = await import("../../core/i18n/i18n");
    await i18n.changeLanguage("en");
    const { UpdateSettingsCard } = await import("../updates/UpdateSettingsCard");
    const { useUpdateStore } = await import("../updates/updateStore");
    const update = { version: "1.2.0", currentVersion: "1.0.0", date: "", body: "", download: vi.fn(), install: vi.fn(), close: vi.fn() };
    useUpdateStore.setState({ status, availableVersion: "1.2.0", update });
    render(<UpdateSettingsCard />);
    await waitFor(() => expect(screen.getByText("Current version: 1.0.0")).toBeTruthy());
    expect(screen.getByRole("status").textContent).toBe(line);
    expect(screen.getByRole("button", { name: "Check for updates" }).hasAttribute("disabled")).toBe(locked);
    fireEvent.click(screen.getByRole("button", { name: "View update" }));
    expect(useUpdateStore.getState().dialog).toBe(!locked);
  });
});
