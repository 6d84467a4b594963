// The busy slot (the latest start shows, the first end clears) and the one password question.
import { afterEach, describe, expect, it } from "vitest";
import { promptPassword, setBusyKey, useShellStore, usePasswordPrompt, whileBusy } from "./shellState";

afterEach(() => setBusyKey(""));

describe("busy key", () => {
  it("shows the most recent start and is cleared by the first end", async () => {
    let finishImport!: () => void;
    const importing = whileBusy("importing", () => new Promise<void>((resolve) => (finishImport = resolve)));
    expect(useShellStore.getState().busyKey).toBe("importing");
    const opening = whileBusy("loading", async () => {
      expect(useShellStore.getState().busyKey).toBe("loading");
    });
    await opening;
    expect(useShellStore.getState().busyKey).toBe("");
    finishImport();
    await importing;
    expect(useShellStore.getState().busyKey).toBe("");
  });

  it("clears the key when the work fails", async () => {
    await expect(whileBusy("exporting", () => Promise.reject(new Error("disk full")))).rejects.toThrow("disk full");
    expect(useShellStore.getState().busyKey).toBe("");
  });
});

describe("promptPassword", () => {
  it.each([
    ["a submitted password resolves", (p: { resolve(v: string): void }) => p.resolve("open sesame"), "open sesame"],
    ["a closed dialog rejects with CANCELED", (p: { reject(e: Error): void }) => p.reject(new Error("CANCELED")), "CANCELED"],
  ])("%s and frees the slot", async (_name, answer, expected) => {
    const asked = promptPassword(true);
    const prompt = usePasswordPrompt.getState().prompt!;
    expect(prompt.wrong).toBe(true);
    answer(prompt as never);
    const outcome = await asked.catch((error: Error) => error.message);
    expect(outcome).toBe(expected);
    expect(usePasswordPrompt.getState().prompt).toBeNull();
  });

  it("cancels an open question when a new one is asked", async () => {
    const first = promptPassword(false);
    const second = promptPassword(true);
    await expect(first).rejects.toThrow("CANCELED");
    expect(usePasswordPrompt.getState().prompt?.wrong).toBe(true);
    usePasswordPrompt.getState().prompt!.resolve("x");
    await expect(second).resolves.toBe("x");
  });
});
