// The menu's commands that reach the sidebar: show or hide it, open a folder in it and clear
// the recent list. Their keys come through the menu's accelerators.

import { useRef } from 'react';
import { listen } from '../../framework/bridge';
import { useSubscription } from '../../foundation/useSubscription';

export interface SidebarCommands {
  toggleSidebar: () => void;
  openFolder: () => void;
  clearRecent: () => void;
}

/** Runs a sidebar command; answers whether the id was one. */
export function runSidebarCommand(id: string, commands: SidebarCommands): boolean {
  switch (id) {
    case 'view.toggle-sidebar':
      commands.toggleSidebar();
      return true;
    case 'file.open-folder':
      commands.openFolder();
      return true;
    case 'file.clear-recent':
      commands.clearRecent();
      return true;
    default:
      return false;
  }
}

export function useSidebarCommands(commands: SidebarCommands): void {
  const latest = useRef(commands);
  latest.current = commands;
  useSubscription(() => listen<string>('menu', (event) => void runSidebarCommand(event.payload, latest.current)), []);
}
