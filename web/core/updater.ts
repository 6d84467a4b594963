// The framework's updater plugin as the page sees it: a check that answers the update on offer (or
// nothing), and the update's download with progress events, its installation and its release. The
// host does the network and file work and verifies every package.
import { invokeCommand, listen } from "./framework";

export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export interface Update {
  readonly version: string;
  readonly currentVersion: string;
  readonly date: string;
  readonly body: string;
  /** Streams the package into the host; `timeout` is how long the transfer may stall, in ms. */
  download(onEvent?: (event: DownloadEvent) => void, options?: { timeout?: number }): Promise<void>;
  /** Puts the downloaded package in place of the installed program. */
  install(): Promise<void>;
  /** Releases the update and its downloaded package in the host. */
  close(): Promise<void>;
}

interface CheckAnswer {
  rid: number;
  version: string;
  currentVersion: string;
  date?: string;
  body?: string;
}

let downloads = 0;

class HostUpdate implements Update {
  readonly version: string;
  readonly currentVersion: string;
  readonly date: string;
  readonly body: string;
  private readonly rid: number;

  constructor(answer: CheckAnswer) {
    this.rid = answer.rid;
    this.version = answer.version;
    this.currentVersion = answer.currentVersion;
    this.date = answer.date ?? "";
    this.body = answer.body ?? "";
  }

  async download(onEvent?: (event: DownloadEvent) => void, options: { timeout?: number } = {}): Promise<void> {
    // Each download's progress comes as events of its own name.
    const event = `updater:download:${this.rid}:${++downloads}`;
    const stop = onEvent ? await listen(event, (payload) => onEvent(payload as DownloadEvent)) : () => {};
    try {
      await invokeCommand("plugin:updater|download", { rid: this.rid, onEvent: event, timeout: options.timeout });
    } finally {
      stop();
    }
  }

  async install(): Promise<void> {
    await invokeCommand("plugin:updater|install", { rid: this.rid });
  }

  async close(): Promise<void> {
    await invokeCommand("plugin:resources|close", { rid: this.rid });
  }
}

/** Asks the configured update endpoint; `timeout` bounds the whole check, in ms. */
export async function check(options: { timeout?: number } = {}): Promise<Update | null> {
  const answer = await invokeCommand<CheckAnswer | null>("plugin:updater|check", { timeout: options.timeout });
  return answer ? new HostUpdate(answer) : null;
}
