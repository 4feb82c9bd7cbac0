// The menu of a sidebar entry: open, create, rename, copy, reveal, close, forget and trash.

import { Fragment } from 'react';
import { useContextMenuPosition, type Point } from '../../foundation/contextMenu';
import type { MenuTarget } from './sidebarActions';
import { sidebarMenuGroups, sidebarMenuLabels, type SidebarMenuKey } from './sidebarMenuItems';

export interface SidebarContextMenuProps {
  origin: Point;
  target: MenuTarget;
  isOpenInTab: boolean;
  onClose: () => void;
  actions: Readonly<Record<SidebarMenuKey, () => void>>;
}

export function SidebarContextMenu(props: SidebarContextMenuProps) {
  const { menuRef, className, style, runAndClose } = useContextMenuPosition(props.origin, props.onClose);
  return (
    <div ref={menuRef} className={className} role="menu" style={style} onContextMenu={(e) => e.preventDefault()}>
      {sidebarMenuGroups(props.target, props.isOpenInTab).map((group, i) => (
        <Fragment key={group[0]}>
          {i > 0 && <div className="context-menu-separator" role="separator" />}
          {group.map((key) => (
            <button key={key} type="button" role="menuitem" onClick={() => runAndClose(props.actions[key])}>
              {sidebarMenuLabels[key]}
            </button>
          ))}
        </Fragment>
      ))}
    </div>
  );
}
