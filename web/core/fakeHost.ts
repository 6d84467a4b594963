// Test double of the desktop host's bridge: the record and file commands kept in memory with the
// host's argument checks, ordering and error texts, plus the save and open dialogs, the restore from a
// file the open dialog chose, and the clipboard.
import type { HostBridge, InvokeOptions } from "./framework";

const collections = new Set(["books", "snapshots", "settings", "reading_sessions"]);
const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export interface HostCall {
  name: string;
  args: Record<string, unknown>;
  options?: InvokeOptions;
}

export interface FakeHost extends HostBridge {
  calls: HostCall[];
  records: Map<string, Map<string, string>>;
  files: Map<string, Uint8Array>;
  /** Converted books' kept pages, by book id; they go whenever the book file changes or goes. */
  pageCaches: Map<string, Uint8Array>;
  exported: Map<string, Uint8Array>;
  clipboard: Uint8Array[];
  /** What the save dialog answers: a path, or null for a cancelled dialog. */
  dialogAnswer: string | null;
  /** Files on the disk that the open dialog can choose, by path. */
  disk: Map<string, Uint8Array>;
  /** What the open dialog answers: a path, or null for a cancelled dialog. */
  openAnswer: string | null;
  /** The host's scan of a chosen backup file; tests of the restore give it the page's own scanner. */
  scanBackup?: (file: Uint8Array, marker: string) => { document: string; texts: { start: number; end: number }[] };
  /** Makes the next call of this command reject with the text. */
  failNext(name: string, text: string): void;
}

function text(name: string, args: Record<string, unknown>, key: string): string {
  const value = args[key];
  if (value === undefined) throw `invalid args \`${key}\` for command \`${name}\`: command ${name} missing required key ${key}`;
  if (typeof value !== "string") throw `invalid args \`${key}\` for command \`${name}\`: invalid type: expected a string`;
  return value;
}

function bytes(name: string, args: Record<string, unknown>, key: string): Uint8Array {
  const value = args[key];
  if (value === undefined) throw `invalid args \`${key}\` for command \`${name}\`: command ${name} missing required key ${key}`;
  if (value instanceof Uint8Array) return value.slice();
  const valid = Array.isArray(value) && value.every((b) => Number.isInteger(b) && b >= 0 && b <= 255);
  if (!valid) throw `invalid args \`${key}\` for command \`${name}\`: invalid type: expected a sequence of bytes`;
  return Uint8Array.from(value as number[]);
}

function collection(name: string, args: Record<string, unknown>, host: FakeHost): Map<string, string> {
  const key = text(name, args, "collection");
  if (!collections.has(key)) throw "Unknown collection";
  let table = host.records.get(key);
  if (!table) host.records.set(key, (table = new Map()));
  return table;
}

export function createFakeHost(): FakeHost {
  const failures = new Map<string, string>();
  const opened = new Set<string>();
  const chosenFile = (name: string, args: Record<string, unknown>) => {
    const path = text(name, args, "path");
    const file = host.disk.get(path);
    if (!opened.has(path) || !file) throw `refused to read "${path}": only a file chosen in the open dialog can be read`;
    return file;
  };
  const pending = new Map<string, Uint8Array>();
  // A piece joins the pending file only where the last one ended, as the host's does.
  const appendPiece = (id: string, offset: unknown, data: Uint8Array) => {
    const before = offset === 0 ? new Uint8Array(0) : (pending.get(id) ?? new Uint8Array(0));
    if (before.length !== offset) throw `a piece arrived at byte ${String(offset)} but the file holds ${before.length}`;
    const joined = new Uint8Array(before.length + data.length);
    joined.set(before);
    joined.set(data, before.length);
    pending.set(id, joined);
  };
  const host: FakeHost = {
    isDesktopHost: true,
    calls: [],
    records: new Map(),
    files: new Map(),
    pageCaches: new Map(),
    exported: new Map(),
    clipboard: [],
    dialogAnswer: null,
    disk: new Map(),
    openAnswer: null,
    failNext(name, message) {
      failures.set(name, message);
    },
    async listen() {
      return () => {};
    },
    async invoke(name, given, options) {
      // The page's callers always name their arguments; a bare byte body is the bridge's own form.
      if (given instanceof Uint8Array) throw `invalid args \`${name}\`: expected named arguments`;
      const args = given;
      host.calls.push({ name, args, options });
      const failure = failures.get(name);
      if (failure !== undefined) {
        failures.delete(name);
        throw failure;
      }
      switch (name) {
        case "store_list": {
          let texts = [...collection(name, args, host).values()];
          // A part of a listing: its share of the texts, as the host slices one read.
          if (args.listing !== undefined) {
            const part = Number(args.part), parts = Number(args.parts);
            if (!(Number.isInteger(parts) && parts >= 1 && parts <= 64 && Number.isInteger(part) && part >= 0 && part < parts)) {
              throw "invalid args `part` for command `store_list`: expected a part below `parts`, of 1 to 64";
            }
            texts = texts.slice(Math.floor((texts.length * part) / parts), Math.floor((texts.length * (part + 1)) / parts));
          }
          // As the host joins them: the texts as they are, inside one array.
          return args.records === "values" ? JSON.parse(`[${texts.join(",")}]`) : texts;
        }
        case "store_get":
          return collection(name, args, host).get(text(name, args, "id")) ?? null;
        case "store_put": {
          const table = collection(name, args, host);
          const id = text(name, args, "id");
          const value = text(name, args, "value");
          JSON.parse(value);
          if (args.collection === "books" && !uuidPattern.test(id)) throw "invalid UUID";
          table.set(id, value);
          return null;
        }
        case "store_delete":
          collection(name, args, host).delete(text(name, args, "id"));
          return null;
        case "file_put":
          host.files.set(text(name, args, "id"), bytes(name, args, "data"));
          host.pageCaches.delete(text(name, args, "id"));
          return null;
        case "file_get": {
          const stored = host.files.get(text(name, args, "id"));
          if (!stored) throw "No such file or directory";
          return options?.bytesResult ? stored.slice() : [...stored];
        }
        case "file_delete":
          host.pageCaches.delete(text(name, args, "id"));
          host.files.delete(text(name, args, "id"));
          return null;
        case "book_cache_put": {
          const id = text(name, args, "id");
          if (!host.files.has(id)) throw `no book file for ${id}: its pages are not kept`;
          host.pageCaches.set(id, bytes(name, args, "data"));
          return null;
        }
        case "book_cache_get": {
          const kept = host.pageCaches.get(text(name, args, "id")) ?? new Uint8Array(0);
          return options?.bytesResult ? kept.slice() : [...kept];
        }
        case "export_file":
          host.exported.set(text(name, args, "path"), bytes(name, args, "data"));
          return null;
        case "export_backup": {
          const path = text(name, args, "path");
          const head = text(name, args, "head");
          const books = args.books as string[];
          const tail = text(name, args, "tail");
          const members = books.map((id) => {
            const stored = host.files.get(id);
            if (!stored) throw "No such file or directory";
            return `${JSON.stringify(id)}:"${Buffer.from(stored).toString("base64")}"`;
          });
          host.exported.set(path, new TextEncoder().encode(head + members.join(",") + tail));
          return null;
        }
        case "file_put_piece": {
          const id = text(name, args, "id");
          const data = bytes(name, args, "data");
          appendPiece(id, args.offset, data);
          return null;
        }
        case "file_put_base64_piece": {
          const id = text(name, args, "id");
          const data = Buffer.from(new TextDecoder().decode(bytes(name, args, "text")), "base64");
          appendPiece(id, args.offset, data);
          return null;
        }
        case "file_put_finish": {
          const id = text(name, args, "id");
          const whole = pending.get(id);
          pending.delete(id);
          if (!whole || whole.length !== args.size) throw "the pending file is not whole";
          host.files.set(id, whole);
          host.pageCaches.delete(id);
          return null;
        }
        case "clipboard_image":
          host.clipboard.push(bytes(name, args, "data"));
          return null;
        case "plugin:dialog|save":
          return host.dialogAnswer;
        case "plugin:dialog|open":
          if (host.openAnswer !== null) opened.add(host.openAnswer);
          return host.openAnswer;
        case "scan_backup": {
          const file = chosenFile(name, args);
          if (!host.scanBackup) throw `Command ${name} not found`;
          return host.scanBackup(file, text(name, args, "marker"));
        }
        case "restore_backup_book": {
          const file = chosenFile(name, args);
          const id = text(name, args, "id");
          const { start, end } = args as { start: number; end: number };
          if (!(start <= end && end <= file.length)) throw `bytes ${start} to ${end} lie outside ${String(args.path)}`;
          host.files.set(id, Uint8Array.from(Buffer.from(new TextDecoder().decode(file.subarray(start, end)), "base64")));
          return null;
        }
        default:
          throw `Command ${name} not found`;
      }
    },
  };
  return host;
}

/** Installs the fake as the page's host bridge; returns a function that takes it away again. */
export function installFakeHost(host: FakeHost): () => void {
  const scope = globalThis as { window?: { __VAREK__?: HostBridge } };
  const hadWindow = scope.window !== undefined;
  scope.window ??= {} as { __VAREK__?: HostBridge };
  scope.window.__VAREK__ = host;
  return () => {
    if (hadWindow) delete scope.window!.__VAREK__;
    else delete scope.window;
  };
}
