// The restore against a recording storage: nothing is written or closed for a refused file, the
// writes follow the file's order, and a failure once writing has begun reloads the store before it
// is reported. The shell's actions show the right toast and hold the interface while a restore runs.
import { afterEach, describe, expect, it, vi } from "vitest";
import { CodedError } from "../../core/errorCodes";
import { useShellStore } from "../../core/shell/shellState";
import { restoreFromHostDialog, runBackup, runRestore } from "./backupActions";
import { readBackupFile } from "./backupReader";
import { importBackup, invalidBackup, type RestoreDeps } from "./importBackup";
import { annotationId, epubId, goldenBackup, mdId, pdfId } from "./testBackup";

function setup(options: { stored?: unknown[]; failPut?: (collection: string, id: string) => boolean; refuseFile?: string } = {}) {
  const log: string[] = [];
  const deps: RestoreDeps = {
    store: {
      getState: () => ({
        flush: async () => void log.push("flush"),
        setActive: (id: string | null) => void log.push(`setActive ${id}`),
        initialize: async () => void log.push("initialize"),
      }),
    },
    storage: {
      all: async <T>() => (options.stored ?? []) as T[],
      put: async (collection, id) => {
        if (options.failPut?.(collection, id)) throw new Error("constraint failed");
        log.push(`put ${collection} ${id}`);
      },
      saveFile: async (id, bytes, format) => {
        if (id === options.refuseFile) throw new Error("invalid book format");
        log.push(`file ${id} ${format} ${bytes.length}`);
      },
    },
    read: readBackupFile,
    keepPosition: (id, progress) => void log.push(`position ${id} ${progress.page}`),
  };
  return { log, deps };
}

const fileOf = (value: unknown) => new Blob([JSON.stringify(value)], { type: "application/json" });

describe("importBackup", () => {
  it("restores books, snapshots and settings in the file's order, then reloads", async () => {
    const { log, deps } = setup();
    const golden = goldenBackup();
    await importBackup(fileOf(golden), deps);
    expect(log).toEqual([
      "flush",
      "setActive null",
      "flush",
      `file ${pdfId} pdf 2048`,
      `put books ${pdfId}`,
      `position ${pdfId} 2`,
      `file ${epubId} epub 12`,
      `put books ${epubId}`,
      `position ${epubId} 2`,
      `file ${mdId} md 0`,
      `put books ${mdId}`,
      `position ${mdId} 2`,
      `put snapshots ${golden.snapshots[0].id}`,
      "put settings preferences",
      "put settings stats",
      "put settings designs",
      "put settings words",
      "initialize",
    ]);
  });

  it("writes designs and words only when the file has them", async () => {
    const { log, deps } = setup();
    const { designs: _d, words: _w, ...bare } = goldenBackup();
    await importBackup(fileOf({ ...bare, books: [], snapshots: [], files: {} }), deps);
    expect(log).toEqual(["flush", "setActive null", "flush", "put settings preferences", "put settings stats", "initialize"]);
  });

  it.each([
    ["text that is not JSON", new Blob(["{not json"])],
    ["a backup of another version", fileOf({ ...goldenBackup(), version: 2 })],
  ])("refuses %s with nothing written or closed", async (_, file) => {
    const { log, deps } = setup();
    await expect(importBackup(file, deps)).rejects.toThrow(invalidBackup);
    expect(log).toEqual([]);
  });

  it("refuses an annotation id that a stored book of another id holds", async () => {
    const { log, deps } = setup({ stored: [{ id: "3f2504e0-4f89-41d3-9a0c-0305e82c33aa", annotations: [{ id: annotationId }] }] });
    await expect(importBackup(fileOf(goldenBackup()), deps)).rejects.toThrow(invalidBackup);
    expect(log).toEqual([]);
  });

  it("accepts the annotation ids of the stored copy of the same book", async () => {
    const { log, deps } = setup({ stored: [{ id: pdfId, annotations: [{ id: annotationId }] }] });
    await importBackup(fileOf(goldenBackup()), deps);
    expect(log.at(-1)).toBe("initialize");
  });

  it("reloads the store before it reports a refusal by the host", async () => {
    const { log, deps } = setup({ refuseFile: epubId });
    await expect(importBackup(fileOf(goldenBackup()), deps)).rejects.toThrow("invalid book format");
    expect(log).toEqual(["flush", "setActive null", "flush", `file ${pdfId} pdf 2048`, `put books ${pdfId}`, `position ${pdfId} 2`, "initialize"]);
  });

  it("reloads the store when a settings write fails", async () => {
    const { log, deps } = setup({ failPut: (collection, id) => collection === "settings" && id === "stats" });
    await expect(importBackup(fileOf(goldenBackup()), deps)).rejects.toThrow("constraint failed");
    expect(log.slice(-2)).toEqual(["put settings preferences", "initialize"]);
  });
});

describe("runRestore and runBackup", () => {
  afterEach(() => useShellStore.setState({ toast: null, busyKey: "", holdKey: "" }));

  const toastKey = () => useShellStore.getState().toast?.key;

  it.each([
    ["a restored file", async () => {}, "restoreDone"],
    ["a refused file", async () => Promise.reject(new CodedError(invalidBackup)), "invalidBackup"],
    ["a failure whose text only reads like the refusal", async () => Promise.reject(new Error(invalidBackup)), "storageError"],
    ["a failed write", async () => Promise.reject(new Error("disk full")), "storageError"],
  ])("toasts for %s and holds the interface while it runs", async (_, importBackup, key) => {
    const seen: string[] = [];
    await runRestore(new Blob([]), {
      exportBackup: async () => true,
      importBackup: async () => {
        const { holdKey, busyKey } = useShellStore.getState();
        seen.push(`${holdKey} ${busyKey}`);
        await importBackup();
      },
    });
    expect(seen).toEqual(["restoring restoring"]);
    expect(toastKey()).toBe(key);
    expect(useShellStore.getState()).toMatchObject({ holdKey: "", busyKey: "" });
  });

  it.each([
    ["a chosen file", "/backups/b.json", ["chosen", "import /backups/b.json"], "restoreDone"],
    ["a cancelled dialog", null, [], undefined],
    ["a dialog that fails", new Error("no dialog"), [], "storageError"],
  ])("inside the host restores %s of the open dialog", async (_, answer, steps, key) => {
    const log: string[] = [];
    const choose = async () => (answer instanceof Error ? Promise.reject(answer) : answer);
    await restoreFromHostDialog(() => void log.push("chosen"), choose, {
      exportBackup: async () => true,
      importBackup: async (source) => void log.push(`import ${"hostPath" in source ? source.hostPath : "a page file"}`),
    });
    expect(log).toEqual(steps);
    expect(toastKey()).toBe(key);
  });

  it.each([
    [true, "backupDone"],
    [false, undefined],
  ])("after an export that resolved %s toasts %s", async (saved, key) => {
    const exportBackup = vi.fn(async () => saved);
    await runBackup({ exportBackup, importBackup: async () => {} });
    expect(toastKey()).toBe(key);
    expect(useShellStore.getState().busyKey).toBe("");
  });

  it("shows the storage error when the export fails", async () => {
    await runBackup({ exportBackup: async () => Promise.reject(new Error("file_get")), importBackup: async () => {} });
    expect(toastKey()).toBe("storageError");
  });
});
