// The menu of a tab chip: copy or show its file, close it, the others or all.

import { useContextMenuPosition, type Point } from '../../foundation/contextMenu';

export interface TabContextMenuProps {
  origin: Point;
  hasPath: boolean;
  canCloseOthers: boolean;
  onClose: () => void;
  onCopyPath: () => void;
  onRevealInFileManager: () => void;
  onCloseTab: () => void;
  onCloseOthers: () => void;
  onCloseAll: () => void;
}

export function TabContextMenu(props: TabContextMenuProps) {
  const { menuRef, className, style, runAndClose } = useContextMenuPosition(props.origin, props.onClose);
  const item = (label: string, action: () => void, enabled = true) => (
    <button type="button" role="menuitem" disabled={!enabled} onClick={() => runAndClose(action)}>
      {label}
    </button>
  );
  return (
    <div ref={menuRef} className={className} role="menu" style={style} onContextMenu={(e) => e.preventDefault()}>
      {item('Copy Path', props.onCopyPath, props.hasPath)}
      {item('Reveal in File Explorer', props.onRevealInFileManager, props.hasPath)}
      <div className="context-menu-separator" role="separator" />
      {item('Close', props.onCloseTab)}
      {item('Close Others', props.onCloseOthers, props.canCloseOthers)}
      {item('Close All', props.onCloseAll)}
    </div>
  );
}
