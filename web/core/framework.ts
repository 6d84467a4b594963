// The page's only way to the desktop host: invoke, listen and the current window. Outside the host
// (a plain browser) `isDesktopHost` is false and callers take their browser paths.
import { CodedError, errorCode, errorCodes } from "./errorCodes";


/** What the host's bootstrap script defines before any page script runs. */
export interface HostBridge {
  isDesktopHost: true;
  /**
   * Resolves with the command's JSON result (or raw bytes when `bytesResult`); rejects with its error
   * text, or for an error the interface tells apart with an `Error` whose `code` stands beside the text.
   */
  invoke(name: string, args: Record<string, unknown> | Uint8Array, options?: InvokeOptions): Promise<unknown>;
  /** Registers a handler for a host event; resolves with a function that stops listening. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
}

export interface InvokeOptions {
  /** Ask for a byte result as a `Uint8Array` instead of a JSON array of numbers. */
  bytesResult?: boolean;
  /** The answer may be hundreds of megabytes (the records with their covers): it travels as a response body. */
  largeResult?: boolean;
}

declare global {
  interface Window {
    __VAREK__?: HostBridge;
  }
}

function bridge(): HostBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__VAREK__;
}

/** The host's rejection as an `Error`: its text as the message, its code (when it has one) kept. */
export function hostError(error: unknown): Error {
  const code = errorCode(error);
  if (code !== undefined) return new CodedError(code, error instanceof Error ? error.message : String(error));
  return error instanceof Error ? error : new Error(String(error));
}

export const isDesktopHost: boolean = bridge()?.isDesktopHost === true;

/**
 * Calls a host command. Byte arguments may be passed as `Uint8Array` (or `ArrayBuffer`): the bridge
 * then sends them raw as the body of one POST instead of JSON digits, and the host sees the same
 * bytes argument. With `{ bytesResult: true }` a byte result arrives as a `Uint8Array`.
 * Rejects with an `Error` whose message is the host's error text, carrying the host's code when it sent one.
 */
export async function invokeCommand<T = unknown>(
  name: string,
  args: Record<string, unknown> = {},
  options?: InvokeOptions,
): Promise<T> {
  const host = bridge();
  if (!host) throw new CodedError(errorCodes.unsupported);
  try {
    return (await host.invoke(name, args, options)) as T;
  } catch (error) {
    throw hostError(error);
  }
}

/** Listens to a host event; resolves with the function that stops listening. */
export async function listen(event: string, handler: (payload: unknown) => void): Promise<() => void> {
  const host = bridge();
  if (!host) return () => {};
  return host.listen(event, handler);
}
