// The framework's tray, menu and window-icon modules inside the desktop host: tray icons kept by
// id, menus whose items run their action when chosen, and the window icon as the tray's picture.
// The host reports clicks and chosen items as events; this page keeps the actions.
import { invokeCommand, listen } from "./framework";

export const TRAY_EVENT = "varek:tray";
export const MENU_EVENT = "varek:menu";

/** A click on a tray icon, e.g. type "Click", button "Left", button state "Up". */
export interface TrayIconEvent {
  id: string;
  type: string;
  button?: string;
  buttonState?: string;
}

export interface MenuItemOptions {
  id: string;
  text: string;
  /** Runs when the user chooses the item. */
  action?: (id: string) => void;
}

type TrayHandler = (event: TrayIconEvent) => void;

const menuActions = new Map<number, Map<string, (id: string) => void>>();
const trayHandlers = new Map<string, TrayHandler>();
let listening: Promise<unknown> | undefined;

// Both listeners are in place before the first menu or icon exists, so no choice is missed.
function listenToHost(): Promise<unknown> {
  listening ??= Promise.all([
    listen(MENU_EVENT, (payload) => {
      const { menu, id } = (payload ?? {}) as { menu?: number; id?: string };
      if (menu !== undefined && id !== undefined) menuActions.get(menu)?.get(id)?.(id);
    }),
    listen(TRAY_EVENT, (payload) => {
      const event = payload as TrayIconEvent | null;
      if (event && typeof event.id === "string") trayHandlers.get(event.id)?.(event);
    }),
  ]).catch((error: unknown) => {
    listening = undefined;
    throw error;
  });
  return listening;
}

export class Menu {
  private constructor(readonly rid: number) {}

  static async new(options: { items: MenuItemOptions[] }): Promise<Menu> {
    await listenToHost();
    const items = options.items.map(({ id, text }) => ({ id, text }));
    const rid = await invokeCommand<number>("plugin:menu|new", { items });
    const actions = new Map<string, (id: string) => void>();
    for (const item of options.items) if (item.action) actions.set(item.id, item.action);
    menuActions.set(rid, actions);
    return new Menu(rid);
  }
}

/** A picture the host holds for the page. */
export class Image {
  constructor(readonly rid: number) {}
}

/** The application's window icon, or null when there is none. */
export async function defaultWindowIcon(): Promise<Image | null> {
  const rid = await invokeCommand<number | null>("plugin:app|default_window_icon");
  return typeof rid === "number" ? new Image(rid) : null;
}

export interface TrayIconOptions {
  id: string;
  icon?: Image | null;
  tooltip?: string;
  menu?: Menu;
  /** False: a left click is a click event instead of opening the menu. */
  showMenuOnLeftClick?: boolean;
  action?: TrayHandler;
}

export class TrayIcon {
  private constructor(readonly id: string) {}

  static async getById(id: string): Promise<TrayIcon | null> {
    const found = await invokeCommand<string | null>("plugin:tray|get_by_id", { id });
    return typeof found === "string" ? new TrayIcon(found) : null;
  }

  static async new(options: TrayIconOptions): Promise<TrayIcon> {
    await listenToHost();
    if (options.action) trayHandlers.set(options.id, options.action);
    const id = await invokeCommand<string>("plugin:tray|new", {
      options: {
        id: options.id,
        icon: options.icon?.rid ?? null,
        tooltip: options.tooltip ?? null,
        menu: options.menu?.rid ?? null,
        showMenuOnLeftClick: options.showMenuOnLeftClick ?? true,
      },
    });
    return new TrayIcon(id);
  }

  static async removeById(id: string): Promise<void> {
    trayHandlers.delete(id);
    await invokeCommand("plugin:tray|remove_by_id", { id });
  }

  async setMenu(menu: Menu | null): Promise<void> {
    await invokeCommand("plugin:tray|set_menu", { id: this.id, menu: menu?.rid ?? null });
  }

  async setTooltip(tooltip: string | null): Promise<void> {
    await invokeCommand("plugin:tray|set_tooltip", { id: this.id, tooltip });
  }

  /** Runs `handler` for this icon's clicks from now on: an icon found by id after a reload of the
   * page would otherwise keep the handler of the page that made it, which is gone. */
  async setActionHandler(handler: TrayHandler): Promise<void> {
    await listenToHost();
    trayHandlers.set(this.id, handler);
  }
}
