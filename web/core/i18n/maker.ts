// The maker's web address, a build setting (VITE_MAKER_WEBSITE): the about dialog links to it and
// the texts that ask the user to type it write it out without its scheme.
const configured: unknown = import.meta.env?.VITE_MAKER_WEBSITE;

/** The maker's site; only a secure address is taken from the build setting. */
export const makerWebsite: string =
  typeof configured === "string" && /^https:\/\/[^\s]+$/.test(configured) ? configured : "https://orvel.dev";

/** The address as shown to the user: no scheme, no trailing slash. */
export const makerWebsiteText: string = makerWebsite.replace(/^https:\/\//, "").replace(/\/$/, "");
