import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import { DragGhost } from './DragGhost';
import './dragGhost.css';

createRoot(document.getElementById('root')!).render(<DragGhost />);
