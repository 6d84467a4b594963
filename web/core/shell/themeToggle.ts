// The header's quick theme toggle: a dark-looking interface switches to "light", any other to "dark".

/** Whether the interface looks dark: "system" follows the colour scheme, named themes their flag. */
export function looksDark(theme: string, systemDark: boolean, isDarkTheme: (id: string) => boolean): boolean {
  return theme === "system" ? systemDark : isDarkTheme(theme);
}

/** The theme the toggle sets. */
export function toggledTheme(theme: string, systemDark: boolean, isDarkTheme: (id: string) => boolean): "light" | "dark" {
  return looksDark(theme, systemDark, isDarkTheme) ? "light" : "dark";
}

// The dark themes, until the theme model is in place.
const darkThemeIds = new Set(["dark", "midnight", "dusk"]);

export function isDarkTheme(id: string): boolean {
  return darkThemeIds.has(id);
}
