// The shell's tray slot: the tray module is loaded on demand, inside the desktop host only.
import type { TraySlot } from "../../core/shell/slots";

let tray: typeof import("./tray") | undefined;

export const traySlot: TraySlot = {
  sync(request) {
    void import("./tray").then((module) => {
      tray = module;
      return module.syncTray(request);
    });
  },
  iconInPlace: () => tray?.trayIconInPlace() ?? false,
};
