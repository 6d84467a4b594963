// Test double of the host's side of the update flow: the updater flag, the updater plugin (check,
// download with its progress events, install, the failed-update note), resources close, process
// restart and the app version, with the events the page listens to.
import type { HostBridge } from "../../../core/framework";
import type { DownloadEvent } from "../../../core/updater";

export interface FakeUpdateHost extends HostBridge {
  /** Every call, in order: the name and its arguments. */
  calls: { name: string; args: Record<string, unknown> }[];
  configured: boolean;
  /** What the next checks answer: a version on offer, nothing, or a rejection text. */
  offer: { version: string } | null | { fail: string };
  /** What a download sends before it answers. */
  downloadEvents: DownloadEvent[];
  /** Rejection texts of the next step of that name. */
  failures: Partial<Record<"download" | "install" | "restart" | "close" | "takeFailedUpdate", string>>;
  /** Holds the next download's answer until released. */
  holdDownload: boolean;
  releaseDownload(): void;
  /** The version the host's failed-update note holds; answered once. */
  failedUpdate: string | null;
  /** Resource ids released through resources close. */
  closed: number[];
  /** Sends a host event to the page's listeners. */
  emit(event: string, payload?: unknown): void;
  /** True while the page listens to the event. */
  listening(event: string): boolean;
  names(): string[];
}

export function createFakeUpdateHost(): FakeUpdateHost {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  let nextRid = 1;
  let release: (() => void) | null = null;
  const host: FakeUpdateHost = {
    isDesktopHost: true,
    calls: [],
    configured: true,
    offer: null,
    downloadEvents: [],
    failures: {},
    holdDownload: false,
    releaseDownload() {
      release?.();
      release = null;
    },
    failedUpdate: null,
    closed: [],
    emit(event, payload = null) {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    },
    listening: (event) => (listeners.get(event)?.size ?? 0) > 0,
    names: () => host.calls.map((call) => call.name),
    async listen(event, handler) {
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(handler);
      return () => set.delete(handler);
    },
    async invoke(name, given) {
      const args = given instanceof Uint8Array ? {} : given;
      host.calls.push({ name, args });
      const fail = (step: keyof FakeUpdateHost["failures"]) => {
        const text = host.failures[step];
        if (text !== undefined) {
          delete host.failures[step];
          throw text;
        }
      };
      switch (name) {
        case "updater_configured":
          return host.configured;
        case "plugin:app|version":
          return "1.0.0";
        case "plugin:updater|check": {
          const offer = host.offer;
          if (offer && "fail" in offer) throw offer.fail;
          if (!offer) return null;
          return { rid: nextRid++, version: offer.version, currentVersion: "1.0.0", date: "", body: "" };
        }
        case "plugin:updater|download": {
          if (host.holdDownload) await new Promise<void>((resolve) => (release = resolve));
          fail("download");
          for (const event of host.downloadEvents) host.emit(String(args.onEvent), event);
          return null;
        }
        case "plugin:updater|install":
          fail("install");
          return null;
        case "plugin:resources|close":
          fail("close");
          host.closed.push(Number(args.rid));
          return null;
        case "plugin:updater|take_failed_update": {
          fail("takeFailedUpdate");
          const version = host.failedUpdate;
          host.failedUpdate = null;
          return version;
        }
        case "plugin:process|restart":
          fail("restart");
          return null;
        default:
          throw `Command ${name} not found`;
      }
    },
  };
  return host;
}
