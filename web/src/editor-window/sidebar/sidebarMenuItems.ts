// Which items the sidebar's menu holds for a target, in their groups.

import type { MenuTarget } from './sidebarActions';

export type SidebarMenuKey =
  | 'open'
  | 'newFile'
  | 'newFolder'
  | 'rename'
  | 'copyPath'
  | 'reveal'
  | 'closeTab'
  | 'removeFromRecent'
  | 'moveToTrash';

export const sidebarMenuLabels: Readonly<Record<SidebarMenuKey, string>> = {
  open: 'Open',
  newFile: 'New File',
  newFolder: 'New Folder',
  rename: 'Rename',
  copyPath: 'Copy Path',
  reveal: 'Reveal in File Explorer',
  closeTab: 'Close',
  removeFromRecent: 'Remove from Recent',
  moveToTrash: 'Move to Trash',
};

/** The groups of items that apply, empty groups left out; a separator stands between groups. */
export function sidebarMenuGroups(target: MenuTarget, isOpenInTab: boolean): SidebarMenuKey[][] {
  const isFile = !target.isDir;
  const fromRecent = target.fromRecent === true;
  const isRoot = target.isRoot === true;
  const pick = (items: [SidebarMenuKey, boolean][]) => items.filter(([, applies]) => applies).map(([key]) => key);
  const groups = [
    pick([
      ['open', isFile],
      ['newFile', !fromRecent],
      ['newFolder', !fromRecent],
    ]),
    pick([
      ['rename', !fromRecent && !isRoot],
      ['copyPath', true],
      ['reveal', true],
    ]),
    pick([
      ['closeTab', isFile && isOpenInTab],
      ['removeFromRecent', fromRecent],
      ['moveToTrash', !isRoot],
    ]),
  ];
  return groups.filter((g) => g.length > 0);
}
