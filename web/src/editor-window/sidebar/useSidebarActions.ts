// The sidebar's menu state and its file operations for this window.

import { useMemo, useRef, useState } from 'react';
import type { Point } from '../../foundation/contextMenu';
import { createSidebarActions, type MenuTarget, type SidebarActionDeps } from './sidebarActions';

export interface OpenMenu {
  target: MenuTarget;
  x: number;
  y: number;
}

export function useSidebarActions(deps: SidebarActionDeps) {
  const latest = useRef(deps);
  latest.current = deps;
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const actions = useMemo(
    () =>
      createSidebarActions({
        openPath: (path) => latest.current.openPath(path),
        retargetTabPaths: (oldPath, newPath) => latest.current.retargetTabPaths(oldPath, newPath),
        onRecentFilesChanged: (entries) => latest.current.onRecentFilesChanged(entries),
        onError: (message) => latest.current.onError(message),
      }),
    [],
  );
  const openMenu = useMemo(() => (target: MenuTarget, at: Point) => setMenu({ target, x: at.x, y: at.y }), []);
  const closeMenu = useMemo(() => () => setMenu(null), []);
  return { menu, openMenu, closeMenu, ...actions };
}
