// The host's bootstrap script as the page runs it, over stand-ins for the message handler and the
// raw-call fetch: a coded rejection becomes an Error with its code, read as its text alone like a
// plain rejection; a plain rejection stays its text.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { errorCode } from "./errorCodes";
import { hostError, type HostBridge } from "./framework";

const scriptSource = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../framework/src/bootstrap_script.cpp"), "utf8");
const script = scriptSource.slice(scriptSource.indexOf('R"JS(') + 5, scriptSource.indexOf(')JS"'));

// Runs the script in a fresh window object whose handler answers every call with `reply`.
function bridgeAnswering(reply: string, fetched: { status: number; type: string; body: string }): HostBridge {
  const page = {
    webkit: { messageHandlers: { varek: { postMessage: async (message: string) => (message.includes("__varek_page_start") ? "1null" : reply) } } },
  } as unknown as Window & { __VAREK__?: HostBridge };
  const fetchStandIn = async () => ({
    status: fetched.status,
    headers: { get: () => fetched.type },
    text: async () => fetched.body,
  });
  new Function("window", "fetch", script)(page, fetchStandIn);
  return page.__VAREK__!;
}

describe("the bootstrap script's rejections", () => {
  const coded = JSON.stringify({ code: "DISK_FULL", message: "no space left on the disk" });
  it.each([
    ["a coded message reply", "3" + coded, "message"],
    ["a coded raw-call answer", "", "raw"],
  ])("%s carries its code beside the unchanged text", async (_name, reply, path) => {
    const bridge = bridgeAnswering(reply, { status: 400, type: "application/json", body: coded });
    const args = path === "raw" ? { data: new Uint8Array([1]) } : {};
    const rejection = await bridge.invoke("file_put", args).catch((error: unknown) => error);
    expect(errorCode(rejection)).toBe("DISK_FULL");
    expect(String(rejection)).toBe("no space left on the disk");
    expect(hostError(rejection).message).toBe("no space left on the disk");
    expect(errorCode(hostError(rejection))).toBe("DISK_FULL");
  });

  it.each([
    ["a plain message reply", "0unknown path", "message"],
    ["a plain raw-call answer", "", "raw"],
  ])("%s stays its text", async (_name, reply, path) => {
    const bridge = bridgeAnswering(reply, { status: 400, type: "text/plain;charset=utf-8", body: "unknown path" });
    const args = path === "raw" ? { data: new Uint8Array([1]) } : {};
    const rejection = await bridge.invoke("file_put", args).catch((error: unknown) => error);
    expect(rejection).toBe("unknown path");
    expect(errorCode(hostError(rejection))).toBeUndefined();
  });
});
