// Loopback static server for the browser end-to-end runs: serves the built interface the way the
// desktop host does (same path resolution, the page policy on HTML pages).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";

export const contentSecurityPolicy = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data: blob:",
  "font-src 'self'",
  "connect-src 'self'",
  "worker-src 'self' blob:",
  "object-src 'none'",
].join("; ");

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webp": "image/webp",
  ".ttf": "font/ttf",
  ".otf": "font/otf",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".pdf": "application/pdf",
  ".txt": "text/plain; charset=utf-8",
};

async function isFile(file) {
  try {
    return (await stat(file)).isFile();
  } catch {
    return false;
  }
}

/**
 * Resolves a request path inside one root as the host does: drop one trailing "/", percent-decode,
 * then the path itself, with ".html", with "/index.html", and finally "index.html".
 */
async function resolveAsset(root, urlPath) {
  let name = urlPath.endsWith("/") ? urlPath.slice(0, -1) : urlPath;
  try {
    name = decodeURIComponent(name);
  } catch {
    return undefined;
  }
  name = name.replace(/^\//, "") || "index.html";
  for (const candidate of [name, `${name}.html`, `${name}/index.html`, "index.html"]) {
    const file = path.resolve(root, candidate);
    if (file !== root && !file.startsWith(root + path.sep)) continue;
    if (await isFile(file)) return file;
  }
  return undefined;
}

/**
 * Starts the server on a free loopback port. `mounts` maps URL prefixes (such as "/e2e/") to folders;
 * "/" is the built interface. Resolves with { origin, requests, close }; `requests` lists every
 * answered request as { path, status }.
 */
export async function startServer(mounts) {
  const requests = [];
  const entries = Object.entries(mounts)
    .map(([prefix, folder]) => [prefix, path.resolve(folder)])
    .sort((a, b) => b[0].length - a[0].length);
  const server = createServer(async (req, res) => {
    try {
      const urlPath = new URL(req.url ?? "/", "http://localhost").pathname;
      const [prefix, root] = entries.find(([p]) => urlPath.startsWith(p) || `${urlPath}/` === p);
      const file = await resolveAsset(root, "/" + urlPath.slice(prefix.length));
      requests.push({ path: urlPath, status: file ? 200 : 404 });
      if (!file) {
        res.writeHead(404).end();
        return;
      }
      const body = await readFile(file);
      const headers = {
        "Content-Type": contentTypes[path.extname(file)] ?? "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-store",
      };
      if (file.endsWith(".html")) headers["Content-Security-Policy"] = contentSecurityPolicy;
      res.writeHead(200, headers).end(req.method === "HEAD" ? undefined : body);
    } catch (error) {
      res.writeHead(500).end(String(error));
    }
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
